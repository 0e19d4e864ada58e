#pragma once
// What an audio output device offers the engine: voices that play one decoded clip each, and the
// length of a clip. A voice keeps its backend alive, so sources may outlive a backend that has
// been replaced as the process's output. Main thread only.
#include <memory>
#include <optional>
#include <string_view>

#include "engine/assets/asset.h"

namespace engine {

// One playback slot. Volume is linear, 0..1, and applies at once, also while playing.
class AudioVoice {
public:
    virtual ~AudioVoice() = default;

    // Starts `clip` from its beginning, replacing whatever played. False (and nothing plays) when
    // the clip cannot be decoded.
    virtual bool Play(const std::shared_ptr<const AudioClip>& clip, bool loop) = 0;
    virtual void Stop() = 0;
    // Pause holds the position; Resume continues from it. Both do nothing when nothing plays.
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    virtual void SetVolume(float volume) = 0;
    // Sounding now: started, not finished, not stopped, not paused.
    virtual bool IsPlaying() const = 0;
    virtual bool IsPaused() const = 0;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    virtual std::unique_ptr<AudioVoice> CreateVoice() = 0;
    // Seconds of sound in the clip; empty when it cannot be decoded.
    virtual std::optional<double> ClipLength(const std::shared_ptr<const AudioClip>& clip) = 0;
    // "sdl" or "null", for logs.
    virtual std::string_view name() const = 0;
};

}  // namespace engine
