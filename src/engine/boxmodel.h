#pragma once

#include "engine/amplifier.h"
#include "engine/boxdesign.h"
#include "engine/linedesign.h"
#include "engine/signalchain.h"

#include <QColor>
#include <QList>
#include <QString>

struct DriverRecord;

// One enclosure model: the driver's small-signal parameters, the enclosure with its chambers
// and ports, how many drivers are used and how they are mounted and wired, the amplifier-side
// high-pass filter, display attributes and a block of derived results. Field names are the keys
// of the model file; units are the user's (litres, grams, cm^2, mm). The derived block is never
// saved and is cleared whenever a model is read from a file.
struct BoxModel
{
    // Integer values are stored in files and must never change.
    enum EncType : int {
        Sealed = 0,
        Vented = 1,
        InfiniteBaffle = 2,
        Bandpass4 = 3,
        Bandpass6 = 4,
        PassiveRadiator = 5,
        OpenBaffle = 6,       // a driver on a flat baffle (or H-/U-frame), both sides radiating
        TransmissionLine = 7, // and quarter-wave pipe: lines and horns read `line`
        MassLoadedLine = 8,
        TappedHorn = 9,
        FrontLoadedHorn = 10
    };
    // The space the cone, ports and mouth radiate into: a full sphere (4*pi), half (2*pi, in a
    // wall or on the floor far from walls), a quarter (pi, floor and wall) or an eighth (pi/2, a
    // corner). Integer values are stored in files.
    enum RadiationSpace : int { FullSpace = 0, HalfSpace = 1, QuarterSpace = 2, EighthSpace = 3 };
    enum PortShape : int { Round = 0, Rectangular = 1 };
    enum PortFlare : int { Straight = 0, OneEndFlared = 1, BothEndsFlared = 2 };
    enum Mounting : int { Normal = 0, Isobaric = 1 };
    enum WiringMode : int { Series = 0, Parallel = 1, Separate = 2 };
    enum HpfOrder : int { HpfOff = 0, Hpf12dB = 2, Hpf24dB = 4 };

    QString name;
    bool autoName = true;
    qint64 driverId = -1; // database (64-bit row) id of the bound driver, -1 = none

    // Driver small-signal parameters
    double fs = 0;    // Hz
    double Vas_L = 0; // litres
    double Qts = 0;
    double Qes = 0;
    double Qms = 0;
    double Re = 0;     // ohm
    double mms_g = 0;  // g
    double BL = 0;     // T*m
    double Sd_cm2 = 0; // cm^2
    double Le_mH = 0;  // mH, voice-coil inductance (measured at fLe); 0 = none
    double fLe = 0;    // Hz, frequency at which Le was measured
    double KLe = 0;    // H*s^(1-n), semi-inductance coefficient of a lossy coil; 0 = none
    // The coil network (coilmodel::Kind) and the values only some networks use.
    int coilModel = 0;
    double coilN = 0; // semi-inductance exponent, 0 < n <= 1; 0 = derived from Le at fLe
    double L2_mH = 0; // mH, second inductance of the L2 || R2 branch; 0 = none
    double R2 = 0;    // ohm, resistance across L2; 0 = none

    // Enclosure; for bandpass types volumeL/fb/QL describe the rear chamber
    int encType = Sealed;
    double volumeL = 40; // litres
    double fb = 35;      // Hz
    double QL = 7;
    double volumeFront_L = 40; // litres
    double fbFront = 60;       // Hz
    double QLFront = 7;

    // Front port (front chamber of a 6th-order bandpass)
    int portFrontShape = Round;
    double portFrontWidth_mm = 75; // inner diameter (round) or width
    double portFrontHeight_mm = 50;
    int portFrontWalls = 0; // walls shared by the inner end, 0-3
    int numPortsFront = 1;
    double portFrontWallThick_mm = 3;
    double portFrontInsertDepth_mm = 0;
    double portFrontExtraSurfArea_cm2 = 0;
    int portFrontFlare = Straight;

    // Port of a vented box, rear port of a 6th-order bandpass, the one port of a 4th-order
    // bandpass (see pp::frontChamberPort)
    int portShape = Round;
    double portWidth_mm = 75;
    double portHeight_mm = 50;
    int portWalls = 0;
    int numPorts = 1;
    double portWallThick_mm = 3;
    double portInsertDepth_mm = 0;
    double portExtraSurfArea_cm2 = 0;
    int portFlare = Straight;

    // Passive radiators of a passive-radiator box, all alike, sharing the box volumeL. Area,
    // mass and compliance 0 mean no radiator has been described yet.
    int numRadiators = 1;
    double prSp_cm2 = 0;      // cm^2, effective piston area of one radiator
    double prMmp_g = 0;       // g, moving mass of one bare radiator
    double prCmp_mmPerN = 0;  // mm/N, suspension compliance of one radiator
    double prQmp = 5;         // mechanical Q of the bare radiator at its free-air resonance
    double prAddedMass_g = 0; // g, mass added to each radiator to tune it
    double prXmax_mm = 0;     // mm, linear excursion limit of a radiator; 0 = unknown

    // Drivers in the box
    int numDrivers = 1; // drivers, or isobaric pairs when mounting is Isobaric
    int mounting = Normal;
    int wiringMode = Series;
    // Two voice coils (dualcoil.h): their wiring (0 series, 2 one coil driven, otherwise
    // parallel) and one coil's values as a datasheet gives them, 0 = not given. Without coil
    // values Re, BL and Le already hold the coils as wired and the two flags only describe them.
    bool isDVC = false;
    int dvcWiring = 0;
    double ReCoil = 0;    // ohm, one coil
    double LeCoil_mH = 0; // mH, one coil
    double BLCoil = 0;    // T*m, one coil

    // Large-signal limits and extras
    double xmax_mm = 0;
    double xlim_mm = 0;
    double pe_W = 0;
    double addedMass_g = 0;
    // Volume one driver takes inside the box (frame, magnet and the back of the cone), litres,
    // and the diameter of the hole it is mounted in, mm; 0 = not known (the hole is then cut at
    // boxgeometry::kCutoutPerDd times the cone's diameter).
    double driverDisplacement_L = 0;
    double driverCutout_mm = 0;
    int hpfOrder = HpfOff; // 0 off, 2 = 12 dB/oct, 4 = 24 dB/oct
    double hpfFreq = 20;   // Hz, -3 dB corner

    // The rest of the signal chain after the subsonic high-pass, in signal order
    // (signalchainmodel.h), and the amplifier it drives.
    QList<SignalStage> chain;
    Amplifier amplifier;

    // The line of a line or horn enclosure (TransmissionLine .. FrontLoadedHorn).
    LineDesign line;
    // Radiation: the space radiated into, and whether the cone, ports and mouth carry the
    // frequency-dependent radiation impedance of a piston in that space instead of the classic
    // fixed air-load mass in half space. The classic model (HalfSpace, false) is the default.
    int radiationSpace = HalfSpace;
    bool radiationLoad = false;

    // Derived results (results computation and port read-out); never saved
    double alpha = 0;
    double fc = 0; // Hz: Fc (sealed), fs (IB), fb (vented), fp (radiator), fbFront (bandpass)
    double qtc = 0;
    double f3 = 0;       // Hz
    double f3System = 0; // Hz, f3 of the box behind its signal chain
    double eta0 = 0;     // fraction
    double splRef = 0;   // dB SPL at 1 W / 1 m
    double f2H = 0;      // Hz, second pipe harmonic of the port
    double bpFLow = 0;
    double bpFHigh = 0;
    double bpRippleDb = 0;
    double bpPeakSpl = 0;
    // Driver values an effective model stands in for (bits of smallsignal::Param): values the
    // driver's numbers leave open, chosen so that the figures they do determine come out right
    // (driverset::withStandIns). 0 in a stored model; never saved.
    unsigned standIns = 0;

    // How the box is built: sizes, walls, braces, joints, stock sheets.
    BoxDesign design;

    QColor color;
    bool visible = true;
};

// Copies the driver's small-signal values, voice-coil network and limits into the model,
// converting to the model's units (m^3 -> L, kg -> g, m^2 -> cm^2, H -> mH). A coil model number
// this build does not know binds as the plain inductance. Binding (driverId) and every other
// field stay.
void copyDriverValues(BoxModel &m, const DriverRecord &r);

// A default model bound to the driver (driverId = r.id) with its values copied.
BoxModel modelForDriver(const DriverRecord &r);

// The model with addedMass_g folded into the driver (fs, Qms, Qes, mms_g, Qts); the result
// always has addedMass_g = 0.
BoxModel withEffectiveMass(BoxModel m);

// Two voice coils folded into one equivalent coil (dualcoil::withWiredCoils), then the driver's
// missing values derived from the typed ones (driverset::withDerivedDriver), then
// withEffectiveMass, then an isobaric pair folded into one equivalent driver, then stand-ins for
// the values the driver leaves open (driverset::withStandIns). Every solver takes this model and
// never reads addedMass_g or mounting itself.
BoxModel effectiveModel(BoxModel m);

// A driver with no box behind it: on an infinite baffle or an open one. Its cone moves as in
// free air (fs, Qts), loaded by the air of both sides.
inline bool inFreeAir(const BoxModel &m)
{
    return m.encType == BoxModel::InfiniteBaffle || m.encType == BoxModel::OpenBaffle;
}

// The kinds whose enclosure is an acoustic line or horn (`line`): transmission line and
// quarter-wave pipe, mass-loaded line, tapped horn, front-loaded horn.
inline bool isLineType(int encType)
{
    return encType >= BoxModel::TransmissionLine && encType <= BoxModel::FrontLoadedHorn;
}

// What the figures of an effective model need. The circuit of its enclosure type can be solved
// (the response shape: fs, Qts and Vas with the box, stand-ins filling the rest):
bool hasCircuitData(const BoxModel &m);
// ... and its absolute level is known: the reference efficiency from fs, Vas and Qes.
bool hasSensitivityData(const BoxModel &m);
// ... and its input impedance: Qes, Qms and Re besides (the impedance and voltage plots).
bool hasSystemZData(const BoxModel &m);
// ... and its cone excursion: Qes and the cone area Sd besides (excursion, maximum SPL).
bool hasExcursionData(const BoxModel &m);

namespace pp {

// Speed of sound in m/s used by the whole engine.
extern double g_C;

// Air density, kg/m^3.
inline constexpr double kRho0 = 1.2;

// The shape and size fields of one port.
struct PortFields
{
    int shape = BoxModel::Round;
    double width_mm = 0;
    double height_mm = 0;
    int walls = 0;
    int count = 1;
    double wallThick_mm = 0;
    double insertDepth_mm = 0;
    double extraSurfArea_cm2 = 0;
    int flare = BoxModel::Straight;
};

// Inner cross-section of one port in m^2 (round: width is the diameter).
double portArea(int shape, double width_mm, double height_mm);

// Cross-section of all of a port's tubes together in m^2: the count (at least 1) times the
// area of one, which is floored at 1e-9 m^2 where it divides.
double totalPortArea(const PortFields &p);

// The port of a vented box or the rear port of a 6th-order bandpass.
PortFields rearPort(const BoxModel &m);

// The port of the front chamber: the Front fields for a 6th-order bandpass, the single-port
// fields for every other type (a 4th-order bandpass has only this one port).
PortFields frontChamberPort(const BoxModel &m);

bool hasPortedData(const BoxModel &m);
bool hasBP4Data(const BoxModel &m);
bool hasBP6Data(const BoxModel &m);
// A line or horn model has a driver and a line to solve: at least one segment, every one with a
// cross-section, and some length along them.
bool hasLineData(const BoxModel &m);
// A bandpass model's front or rear port velocity is known: its port exists and the absolute
// drive of the cone (hasSensitivityData).
bool hasBandpassPortVelocityData(const BoxModel &m, bool front);
// The same for the port of a vented box.
bool hasVentedPortVelocityData(const BoxModel &m);

} // namespace pp
