#pragma once
// The sounds of an object by name, for animation events (an event's operation is called on every
// component of the object that has it, so one named operation reaches one list) and for scenes that
// bind many events to one place:
//
//   {"type": "SoundBank", "fields": {"sounds": [{"name": "evade", "sound": "sounds/evade.json"},
//                                               {"name": "hit", "sound": "sounds/web_hit.json", "volume": 0.8}]}}
//   clip:  "events": [{"time": 0.15, "operation": "PlaySound", "arg": "evade"}]
//   scene: "onCaught": [{"target": "sounds", "component": "SoundBank", "op": "PlaySound", "arg": "hit"}]
//
// A name the bank does not have is an error in the log, once per name.

#include <set>
#include <string>
#include <vector>

#include "engine/audio/sound.h"
#include "engine/core/describe.h"

namespace silk {

struct SoundEntry {
    std::string name;
    SoundAsset sound;
    float volume = 1;
    float pitchVariation = -1;  // semitones either way; below 0 the sound's own

    static void describe(Describe<SoundEntry>& d);
};

class SoundBank : public Component {
public:
    static void describe(Describe<SoundBank>& d);

    std::vector<SoundEntry> sounds;

    void PlaySound(std::string name);
    const SoundEntry* find(std::string_view name) const;

private:
    std::set<std::string, std::less<>> reported_;
};

}  // namespace silk
