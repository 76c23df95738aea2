/*
 * Looks up an object's sounds by name and plays them through the world's AudioSystem; a name
 * without a usable sound is logged and otherwise ignored.
 */
#include "engine/audio/sound_bank.h"

#include "engine/audio/audio_system.h"
#include "engine/core/log.h"

namespace silk {

void SoundEntry::describe(Describe<SoundEntry>& d) {
    d.field("name", &SoundEntry::name);
    d.field("sound", &SoundEntry::sound);
    d.field("volume", &SoundEntry::volume);
    d.field("pitchVariation", &SoundEntry::pitchVariation);
}

void SoundBank::describe(Describe<SoundBank>& d) {
    d.field("sounds", &SoundBank::sounds);
    d.op("PlaySound", &SoundBank::PlaySound);
}
SILK_COMPONENT(SoundBank);

// With duplicate names the first entry wins. The result points into `sounds`, so it must not be
// kept once that list changes.
const SoundEntry* SoundBank::find(std::string_view name) const {
    for (const SoundEntry& e : sounds)
        if (e.name == name) return &e;
    return nullptr;
}

void SoundBank::PlaySound(std::string name) {
    const SoundEntry* e = find(name);
    if (!e || !e->sound) {
        // insert tells whether the name is new, which keeps a repeating event from filling the
        // log. An entry whose sound is unset ends here too.
        if (reported_.insert(name).second)
            log::error(gameObject().path(), ": SoundBank has no sound named \"", name, "\"");
        return;
    }
    AudioSystem::of(world()).play(*e->sound.get(), e->volume, e->pitchVariation);
}

}  // namespace silk
