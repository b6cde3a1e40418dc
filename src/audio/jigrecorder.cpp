/*
 * Creates recorders through one replaceable factory for the whole program, falling back to the
 * sound card while none is installed.
 */
#include "audio/jigrecorder.h"

#include "audio/soundcardrecorder.h"

#include <utility>

namespace jigrecorders {

namespace {
// Built on first use, so it does not depend on the order of static initialisation.
Factory &installed()
{
    static Factory factory;
    return factory;
}
} // namespace

Factory setFactory(Factory factory)
{
    return std::exchange(installed(), std::move(factory));
}

JigRecorder *create(QObject *parent)
{
    if (installed())
        return installed()(parent);
    return new SoundCardRecorder(parent);
}

} // namespace jigrecorders
