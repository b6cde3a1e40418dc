#include "measure/impedanceanalysis.h"

namespace zmeasure {

QList<double> frequencyGrid(const Options &, int)
{
    return {};
}
Transfer transfer(std::span<const float>, std::span<const float>, int, const Options &)
{
    return {};
}
double latency_s(std::span<const float>, std::span<const float>, int)
{
    return 0;
}
LevelCheck levels(std::span<const float>, std::span<const float>, double)
{
    return {};
}
QJsonObject Calibration::toJson() const
{
    return {};
}
std::optional<Calibration> Calibration::fromJson(const QJsonObject &)
{
    return {};
}
std::optional<Calibration> loopbackCalibration(const StereoRecording &, const Options &, QString *)
{
    return {};
}
std::optional<Calibration> oneChannelReference(const StereoRecording &, std::span<const float>,
                                               const Options &, QString *)
{
    return {};
}
Measurement analyse(const StereoRecording &, const Jig &, const Calibration *, const Options &,
                    std::span<const float>)
{
    return {};
}
ResistorCheck resistorCheck(const ImpedanceCurve &, double, double)
{
    return {};
}

} // namespace zmeasure
