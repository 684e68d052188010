// The FLC animation player: plays an FLI/FLC animation into a background layer.
#pragma once

// Least form: an idle player whose update does nothing; opening, decoding, pacing and showing the
// frames are missing. It lives outside the engine's namespace, as the engine has always named it.
class FLCPlayer {
public:
    FLCPlayer() = default;
    ~FLCPlayer() = default;
    FLCPlayer(FLCPlayer const&) = delete;
    FLCPlayer& operator=(FLCPlayer const&) = delete;

    void update() {}
};
