/*
 * Returns fixed rich-text explanations, one function for each input tab and one switch for the
 * plot tabs. The functions share no state and read nothing from a model, so numbers quoted in the
 * prose, such as air speed limits or typical Q values, do not follow a change in the calculations
 * and have to be edited by hand. The texts refer to each other's tabs and controls by their
 * captions, which must therefore match the page.
 */
#include "enclosure/helptexts.h"

namespace helptexts {

// Worked numbers behind the text: Qts is Qes and Qms in parallel, so 0.4 and 4 give 1.6 / 4.4,
// about 0.36, inside the range named for vented boxes. Resonance falls with the square root of the
// moving mass: going from 40 g to 90 g takes 30 Hz down to 20 Hz and raises Qes and Qms by 1.5,
// which is why added mass raises Qts.
QString driverTab()
{
    return QStringLiteral(
        "<p><b>DRIVER</b> &mdash; the loudspeaker that goes into the box.</p>"
        "<p>Choose a stored driver, or keep <i>(manual entry)</i> and type its values. The "
        "values are locked against slips: double-click a field, or use <i>Edit values&hellip;</i>, "
        "to change them; <i>Reset</i> takes the stored driver's values back.</p>"
        "<ul>"
        "<li><b>f\u209b</b> (Hz): the frequency at which the cone resonates by itself in free "
        "air. Below it the driver's output falls away.</li>"
        "<li><b>Vas</b> (L): the volume of air that is as stiff as the cone's suspension. A box "
        "much smaller than Vas stiffens the driver and raises its resonance.</li>"
        "<li><b>Qts</b>, with its electrical and mechanical parts <b>Qes</b> and <b>Qms</b>: how "
        "strongly the resonance is damped. About 0.2&ndash;0.4 suits vented boxes, 0.4&ndash;0.6 "
        "sealed ones; above that the bass gets loose in all but large boxes.</li>"
        "<li><b>R\u2091</b>, <b>mms</b>, <b>BL</b>, <b>S\u1d48</b>, <b>L\u2091</b>: the coil's "
        "resistance, the moving mass, the motor's strength, the cone's area and the coil's "
        "inductance. S\u1d48 times the excursion is the air the cone moves: the bass it can "
        "play loud.</li>"
        "</ul>"
        "<p><b># Drivers</b> and the wiring set how many drivers share the box and the impedance "
        "the amplifier sees. <b>Isobaric</b> pairs work as one driver in half the box, at half "
        "the efficiency. <b>Added mass</b> on the cone lowers f\u209b and raises Qts. "
        "<b>Subsonic</b> is a high-pass filter ahead of the amplifier: it keeps the cone from "
        "flapping below the range the box can play. <b>Alignment</b> sizes the box for a "
        "classic response: Butterworth is the flattest, Bessel the one with the cleanest "
        "transient.</p>");
}

// The T of a hyperbolic-exponential piece weighs the sinh term in cosh x + T sinh x: 1 gives e to
// the x, the exponential, and 0 leaves cosh x, the catenoidal shape. Resonances go inversely with
// length, so bringing a line from 50 Hz down to 40 Hz means lengths 1.25 times as long. For the
// mouth distance, sound covers about 34 cm in 1 ms.
QString lineTab()
{
    // Characters such as ², ³ and ₁ are typed directly here, whereas the other texts use escapes,
    // so this file has to stay UTF-8 and be compiled as such.
    return QStringLiteral(
        "<p><b>LINE</b> &mdash; the duct of a line or horn, from its start (the closed end or "
        "the throat) to its mouth.</p>"
        "<ul>"
        "<li><b>Segments</b>: pieces of duct in order, each cylindrical, conical, exponential "
        "or hyperbolic-exponential (its shape set by <b>T</b>: 1 exponential, 0 catenoidal), "
        "given by its start and end areas (cm²) and its length (cm). <b>Stuffing</b> "
        "(kg/m³) fills a piece with fibre: it damps the line's resonances and slows the "
        "sound in it.</li>"
        "<li><b>Driver at</b> (cm): where the cone's rear enters a line, measured from the "
        "closed end; a tapped horn's <b>second tap</b> is where the cone's front enters "
        "further along. A front-loaded horn's <b>rear chamber</b> closes the cone's back, its "
        "<b>throat chamber</b> (L) sits between the cone and the throat.</li>"
        "<li><b>Mouth distance</b> (cm): how much further the mouth is from the listener than "
        "the cone; the two sound late against each other by that path.</li>"
        "</ul>"
        "<p><b>Results</b>: the line's first resonance <b>f₁</b> (Hz, the lowest peak of "
        "its input impedance where the driver enters), its path length along the axis and its "
        "air volume, to lay the folded line out. The sizing buttons scale the line's lengths "
        "to a tuning of its first resonance, or make it an exponential horn for a cut-off and a "
        "mouth; each "
        "is one step of Undo.</p>");
}

// Worked numbers for the results: a driver with Vas 60 L in a sealed 20 L box has an alpha of 3,
// and resonance and Q both rise by the square root of 1 + alpha, here 2. So 30 Hz becomes an Fc of
// 60 Hz, and a Qts of 0.35 a Qtc of 0.7, close to the flattest response.
QString chambersTab()
{
    // The radiation figures count from the half space: full space is -6 dB, one more wall +6 dB
    // and the corner, eighth space, +12 dB. A change of reference here must also be made in the
    // SPL and MAX SPL texts, which rely on the same radiation space. The per cent sign is literal,
    // since no arg() is applied to the text.
    return QStringLiteral(
        "<p><b>CHAMBERS</b> &mdash; the box around the driver, and what it does to the bass.</p>"
        "<ul>"
        "<li><b>Type</b>: sealed (tight, gentle roll-off), vented (deeper bass from a port, "
        "steeper roll-off), bandpass (the driver sealed inside, the sound leaving only through "
        "a port: loud in a narrow band), infinite baffle (no box: a wall or a car's boot), "
        "passive radiator (a vented box whose port is a cone without a motor), and the lines "
        "and horns: transmission line or quarter-wave pipe, mass-loaded line, tapped horn and "
        "front-loaded horn, whose line is set on the LINE tab.</li>"
        "<li><b>BOX VOL</b> (L): the net air volume inside, what is left after bracing and "
        "the driver's own bulk.</li>"
        "<li><b>fb</b> (Hz): the tuning of a port. Near fb the port does the work and the cone "
        "hardly moves; below fb the output falls at 24 dB per octave and the cone moves "
        "freely, with nothing holding it back.</li>"
        "<li><b>QL</b>: the box's leakage at the tuning, air lost through joints, the driver "
        "and the terminals; about 7 for a well-built box. A lower QL softens and lowers the "
        "bass near fb.</li>"
        "</ul>"
        "<p><b>Results</b> of the current model:</p>"
        "<ul>"
        "<li><b>\u03b1</b> = Vas / Vb: how much stiffer the box's air is than the driver's "
        "suspension. A larger \u03b1 (a smaller box) raises the resonance.</li>"
        "<li><b>Fc</b> (sealed) or <b>fb</b> (vented): the resonance of driver and box "
        "together, where the bass starts to roll off.</li>"
        "<li><b>Qtc</b>: the damping of a sealed box. 0.5 sounds tight and rolls off early, "
        "0.707 is the flattest (Butterworth), 1 and above add a bump of boomy bass just above "
        "the roll-off.</li>"
        "<li><b>f\u208b\u2083</b> (Hz): where the response has fallen 3 dB below the "
        "passband: the box's bass extension.</li>"
        "<li><b>\u03b7\u2080</b> (%): the share of the amplifier's power that leaves as sound, "
        "and <b>SPL</b>: the level at 1 m for 1 W that follows from it.</li>"
        "</ul>"
        "<p>A bandpass box shows its front chamber's tuning and the ripple of its passband "
        "instead.</p>"
        "<p><b>Radiation</b>: where the box stands. Each wall that meets at it halves the "
        "space the sound spreads into and adds 6 dB at low frequencies: in a corner (eighth "
        "space) 12 dB more than in a wall (half space), standing free (full space) 6 dB less. "
        "Ticked, the cone, ports and radiators also feel the air the walls hold in front of "
        "them: the resonance and the tuning drop and the impedance peak flattens, as in a real "
        "corner.</p>");
}

// The trade-off in the text follows from the tuning depending on area divided by effective length:
// doubling the area from 50 to 100 cm² halves the air speed but takes an effective length of 30 cm
// instead of 15 for the same fb. The longer tube in turn lowers its own pipe resonance, roughly
// the speed of sound over twice the length: about 500 Hz for 34 cm.
QString portTab()
{
    return QStringLiteral(
        "<p><b>PORT</b> &mdash; the tube that tunes a vented or bandpass box. The air in the "
        "port is a mass that bounces on the box's air; together they resonate at the tuning "
        "<b>fb</b>.</p>"
        "<ul>"
        "<li><b>fb</b> and <b>QL</b>: the tuning and the box losses, the same as on "
        "CHAMBERS.</li>"
        "<li><b>Inner \u00d8</b> or <b>W \u00d7 H</b>, and <b># Ports</b>: the open area. A "
        "larger area keeps the air slow, without chuffing or compressed bass, but needs a "
        "longer port for the same fb.</li>"
        "<li><b>Flare</b>: rounded ends let the air leave more quietly, so a flared port "
        "tolerates a higher air speed.</li>"
        "<li><b>Port walls</b>: a slot port that runs along walls of the box behaves as a "
        "longer one.</li>"
        "<li><b>Extends into box</b>: how far the tube reaches inside; it changes the end "
        "correction and takes up box volume.</li>"
        "<li><b>Port length</b>: the length to cut, end corrections already taken off. "
        "<b>2nd harmonic</b>: the tube's own pipe resonance; above it the port may colour the "
        "midrange.</li>"
        "</ul>"
        "<p><i>Size port for Xmax</i> finds the smallest port whose air speed stays under the "
        "flare's limit at the power where the cone reaches Xmax.</p>");
}

// Tuning falls with the square root of the radiator's total moving mass: adding 44 g to 100 g is a
// factor of 1.44, so 36 Hz becomes 30 Hz. Vap and Cmp describe one suspension in two ways, linked
// by the square of Sp, so the same compliance means four times the Vap at twice the area.
QString radiatorTab()
{
    return QStringLiteral(
        "<p><b>RADIATOR</b> &mdash; passive radiators: cones without a motor, moved by the "
        "box's air. Their mass does what the air in a port does, so a small box can be tuned "
        "low without a long port and without port noise.</p>"
        "<ul>"
        "<li><b>Sp</b>: the radiator's area; <b>Mmp</b>: its moving mass; <b>Cmp</b>: its "
        "suspension's compliance, also given as <b>Vap</b>, the air volume as stiff as it; "
        "<b>Qmp</b>: its mechanical losses.</li>"
        "<li><b>Added mass</b> on each radiator lowers the tuning.</li>"
        "<li><b>fp</b>: the box tuning. Around it the radiators do the work; below it they "
        "move against the driver and the output falls steeply, with a notch near the "
        "radiator's own resonance.</li>"
        "<li><b>Xmax</b>: a radiator usually has to move further than the cone. Keep its "
        "excursion (EXCURSION plot) under its Xmax.</li>"
        "</ul>");
}

QString plotTab(int index)
{
    // The case numbers are the tab positions on the page, not names, so moving a tab means
    // renumbering here. A further tab needs its own case and a higher kPlotTabs in the header;
    // without the case its help stays empty.
    switch (index) {
    case 0:
        return QStringLiteral(
            "<p><b>SPL</b> &mdash; the sound pressure level at 1 m against frequency, at the "
            "applied power (dB SPL re 20 \u00b5Pa, in the model's radiation space: half space "
            "unless set on its CHAMBERS tab). The bass roll-off, "
            "f\u208b\u2083 and any peak from a high Qtc show here. A CABIN environment adds the "
            "gain a car's small interior gives the lowest notes.</p>");
    // As a scale for the delays: one cycle at 25 Hz lasts 40 ms, so a delay of 20 ms there is half
    // a cycle.
    case 1:
        return QStringLiteral(
            "<p><b>GROUP DELAY</b> &mdash; how late each frequency arrives, in ms. Vented and "
            "bandpass boxes delay the lowest notes most; a long delay near the tuning is heard "
            "as bass that lags behind the kick of a drum.</p>");
    // For a resistive 8 ohm load at 50 W the voltage is 20 V and the current 2.5 A, both RMS.
    case 2:
        return QStringLiteral(
            "<p><b>POWER / Z</b> &mdash; the impedance the amplifier sees (\u03a9), with the "
            "voltage and current it delivers at the applied power (RMS). A vented box shows two "
            "peaks; the dip between them is its tuning. The lowest impedance tells whether the "
            "amplifier can drive the wiring chosen.</p>");
    // Power is RMS but excursion is a peak: the sine's peak is 1.41 times its RMS value, so 20 V
    // RMS swings the coil voltage to about 28 V.
    case 3:
        return QStringLiteral(
            "<p><b>EXCURSION</b> &mdash; how far the cone moves from rest, one way, as the "
            "peak of a sine of the applied RMS power (mm). Under <b>Xmax</b> the motor stays "
            "linear and the sound clean; past <b>Xlim</b> the driver can be damaged. Below a "
            "port's tuning the cone is unloaded and moves freely: that is what the subsonic "
            "filter is for.</p>");
    // The limits 17, 22 and 28 m/s are plain text and belong to the flare choices that the PORT
    // text describes; keep the two consistent.
    case 4:
        return QStringLiteral(
            "<p><b>PORT V</b> &mdash; the peak air speed in the port for a sine of the applied "
            "RMS power (m/s). Above about 17 m/s in a straight port (22 with one flared end, 28 "
            "with both) the air chuffs and the bass compresses: use a larger or flared "
            "port. A line or horn shows the air in its mouth instead (a mass-loaded line's in "
            "the port that closes it).</p>");
    // The lower curve decides: if excursion or air speed allows 104 dB at some frequency and the
    // rated power 110 dB, the model reaches 104 dB there.
    case 5:
        return QStringLiteral(
            "<p><b>MAX SPL</b> &mdash; the loudest each model can play at each frequency before "
            "the cone's peak excursion reaches Xmax or a port's or a line's mouth's air its speed "
            "limit, with the level the rated power Pe gives (dashed), at 1 m in the model's "
            "radiation space. The real ceiling is the lower of the two.</p>");
    // An index outside 0 to 5, negative ones included, gives a null string instead of failing.
    default:
        return QString();
    }
}

} // namespace helptexts
