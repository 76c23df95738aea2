#pragma once
// The music of a scene: while this component is enabled its loop plays, cross-faded from whatever
// played before (the lobby's music into a level's, say, when one scene replaces the other). When it
// goes, the music fades out, unless another loop has taken over meanwhile.
//
//   {"name": "Music", "components": [{"type": "MusicLoop", "fields": {"music": "sounds/music/lobby.json"}}]}

#include "engine/audio/sound.h"
#include "engine/core/describe.h"

namespace silk {

class MusicLoop : public Component {
public:
    static void describe(Describe<MusicLoop>& d);

    SoundAsset music;
    float volume = 1;
    float fadeSeconds = 1.5f;

    void onEnable() override;
    void onDisable() override;
};

}  // namespace silk
