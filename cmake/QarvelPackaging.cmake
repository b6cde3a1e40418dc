# The installed layout and the Debian package (`make package`, i.e. cpack in the build folder):
#   <bindir>                       qarvel, qarvel-cli
#   <datadir>/qarvel               the interactive report, and examples/ when the source has them
#   <datadir>/applications         the desktop entry
#   <datadir>/icons/hicolor        the icon in every usual size, drawn from the one SVG
#   <datadir>/mime/packages        the types of project and model files
#   <datadir>/metainfo             the software-centre description
#   <mandir>/man1                  both manual pages, made from the programs' --help
#   <datadir>/bash-completion      completion of qarvel-cli's commands and options
#   <datadir>/doc/qarvel           copyright and changelog
include(GNUInstallDirs)

set(res "${PROJECT_SOURCE_DIR}/resources")
set(gen "${PROJECT_BINARY_DIR}/package-files")
set(QARVEL_METAINFO_ID example.qarvel.Qarvel)

find_program(QARVEL_RSVG_CONVERT rsvg-convert)
find_program(QARVEL_HELP2MAN help2man)
find_program(QARVEL_GZIP gzip)
set(missing_tools)
foreach(tool QARVEL_RSVG_CONVERT QARVEL_HELP2MAN QARVEL_GZIP)
  if(NOT ${tool})
    list(APPEND missing_tools ${tool})
  endif()
endforeach()

# The date of this build stands for the release date (SOURCE_DATE_EPOCH fixes it when set).
string(TIMESTAMP QARVEL_RELEASE_DATE "%Y-%m-%d" UTC)
string(TIMESTAMP QARVEL_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file("${res}/${QARVEL_METAINFO_ID}.metainfo.xml"
               "${gen}/${QARVEL_METAINFO_ID}.metainfo.xml" @ONLY)
configure_file("${res}/changelog.in" "${gen}/changelog" @ONLY)

set(QARVEL_MAN_NAME_qarvel "measure loudspeaker drivers and design enclosures for them")
set(QARVEL_MAN_NAME_qarvel-cli "enclosure results, plot data, ports and T/S parameters without a window")

set(icon_sizes 16 22 24 32 48 64 128 256 512)
set(generated)
if(NOT missing_tools)
  foreach(size IN LISTS icon_sizes)
    set(png "${gen}/icons/${size}x${size}/qarvel.png")
    add_custom_command(
      OUTPUT "${png}"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${gen}/icons/${size}x${size}"
      COMMAND "${QARVEL_RSVG_CONVERT}" -w ${size} -h ${size} -o "${png}" "${res}/qarvel.svg"
      DEPENDS "${res}/qarvel.svg"
      COMMENT "Drawing the ${size} px icon")
    list(APPEND generated "${png}")
  endforeach()

  foreach(program qarvel qarvel-cli)
    add_custom_command(
      OUTPUT "${gen}/${program}.1.gz"
      COMMAND ${CMAKE_COMMAND} -DHELP2MAN=${QARVEL_HELP2MAN} -DGZIP=${QARVEL_GZIP}
              -DPROGRAM=$<TARGET_FILE:${program}> "-DNAME=${QARVEL_MAN_NAME_${program}}"
              -DINCLUDE=${res}/${program}.h2m -DOUTPUT=${gen}/${program}.1.gz
              -P "${PROJECT_SOURCE_DIR}/cmake/QarvelManPage.cmake"
      DEPENDS ${program} "${res}/${program}.h2m" "${PROJECT_SOURCE_DIR}/cmake/QarvelManPage.cmake"
      COMMENT "Making the manual page of ${program} from its --help")
    list(APPEND generated "${gen}/${program}.1.gz")
  endforeach()

  add_custom_command(
    OUTPUT "${gen}/changelog.gz"
    COMMAND "${QARVEL_GZIP}" -9nkf "${gen}/changelog"
    DEPENDS "${gen}/changelog"
    COMMENT "Compressing the changelog")
  list(APPEND generated "${gen}/changelog.gz")
else()
  message(WARNING "Not found: ${missing_tools}. The icons, manual pages and changelog of the "
                  "package are not made; scripts/install-deps.sh installs what they need.")
endif()
add_custom_target(qarvel_package_files ALL DEPENDS ${generated})

# The programs, their data and what a desktop needs to list and open them.
install(TARGETS qarvel qarvel-cli RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(FILES "${res}/${QARVEL_REPORT_NAME}" DESTINATION "${CMAKE_INSTALL_DATADIR}/qarvel")
# Example projects live in resources/examples/ when there are some.
if(IS_DIRECTORY "${res}/examples")
  install(DIRECTORY "${res}/examples/" DESTINATION "${CMAKE_INSTALL_DATADIR}/qarvel/examples")
endif()
install(FILES "${res}/qarvel.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${res}/qarvel.svg" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")
install(FILES "${res}/qarvel-mime.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/mime/packages"
        RENAME qarvel.xml)
install(FILES "${gen}/${QARVEL_METAINFO_ID}.metainfo.xml"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
install(FILES "${res}/qarvel-cli.bash-completion"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/bash-completion/completions" RENAME qarvel-cli)
install(FILES "${res}/copyright" DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/qarvel")
if(NOT missing_tools)
  foreach(size IN LISTS icon_sizes)
    install(FILES "${gen}/icons/${size}x${size}/qarvel.png"
            DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps")
  endforeach()
  install(FILES "${gen}/qarvel.1.gz" "${gen}/qarvel-cli.1.gz"
          DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
  install(FILES "${gen}/changelog.gz" DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/qarvel")
else()
  install(CODE "message(FATAL_ERROR \"Cannot install without ${missing_tools}: run scripts/install-deps.sh and configure again.\")")
endif()

# The Debian package. Its dependencies are read from the linked libraries; the SQLite driver
# of Qt is a plugin, which no link line names.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qarvel)
set(CPACK_PACKAGE_VENDOR "The Qarvel developers")
set(CPACK_PACKAGE_CONTACT "The Qarvel developers <developers@qarvel.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "loudspeaker driver measurement and enclosure design")
set(CPACK_PACKAGE_DESCRIPTION
    "Qarvel measures the Thiele/Small parameters of loudspeaker drivers from meter
readings or an impedance sweep, keeps drivers in a local database and models
sealed, vented, passive-radiator and bandpass enclosures for them on six plots,
with alignments, port sizing, cabin gain, a driver finder and a PDF report.
qarvel-cli does the same computations without a window.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite")
include(CPack)
