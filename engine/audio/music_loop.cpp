/*
 * Starts the component's loop through the world's AudioSystem when it is enabled and fades it out
 * when it is disabled, provided it is still the current music.
 */
#include "engine/audio/music_loop.h"

#include "engine/audio/audio_system.h"
#include "engine/core/log.h"

namespace silk {

void MusicLoop::describe(Describe<MusicLoop>& d) {
    d.field("music", &MusicLoop::music);
    d.field("volume", &MusicLoop::volume);
    d.field("fadeSeconds", &MusicLoop::fadeSeconds);
}
SILK_COMPONENT(MusicLoop);

void MusicLoop::onEnable() {
    if (!music) return;
    if (!music->isMusic()) {
        log::error(gameObject().path(), ": MusicLoop's ", music.path(), " is a sound effect, not music");
        return;
    }
    AudioSystem::of(world()).playMusic(music.shared(), volume, fadeSeconds);
}

void MusicLoop::onDisable() {
    AudioSystem* audio = AudioSystem::find(world());
    // Compares the Sound itself, so different music started since then is left alone.
    if (audio && music && audio->music() == music.get()) audio->stopMusic(fadeSeconds);
}

}  // namespace silk
