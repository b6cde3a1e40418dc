# Two instrumented builds, each in a build folder of its own:
#
#   QARVEL_SANITIZE  every library, program and test with AddressSanitizer and
#                    UndefinedBehaviorSanitizer (g++ or clang). Any report aborts the program, so a
#                    test that triggers one fails.
#   QARVEL_FUZZ      the libraries instrumented for libFuzzer (clang only), plus the fuzz targets
#                    of fuzz/, each linked with libFuzzer's main, ASan and UBSan.
option(QARVEL_SANITIZE "Build everything with AddressSanitizer and UBSan ('make sanitize')" OFF)
option(QARVEL_FUZZ "Build the libFuzzer targets of fuzz/ with clang ('make fuzz')" OFF)

if(QARVEL_SANITIZE AND QARVEL_FUZZ)
  message(FATAL_ERROR "QARVEL_SANITIZE and QARVEL_FUZZ need separate build folders")
endif()

# float-cast-overflow is not part of "undefined": it catches a double too large for the integer
# it is converted to, which hostile numbers in files otherwise turn into silent garbage.
set(qarvel_sanitizers -fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)

if(QARVEL_SANITIZE)
  # Line tables are all a sanitizer report needs for its stack traces; full debug information
  # only makes this second build of everything slower to compile and link.
  add_compile_options(${qarvel_sanitizers} -g1)
  add_link_options(-fsanitize=address,undefined,float-cast-overflow)
endif()

if(QARVEL_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "QARVEL_FUZZ needs clang (configure with -DCMAKE_CXX_COMPILER=clang++)")
  endif()
  # The libraries get coverage instrumentation without libFuzzer's main; only the fuzz targets
  # link it (see fuzz/CMakeLists.txt).
  add_compile_options(-fsanitize=fuzzer-no-link ${qarvel_sanitizers})
  add_link_options(-fsanitize=address,undefined,float-cast-overflow)
endif()
