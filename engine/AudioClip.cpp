/*
 * Frees a clip's mixer data and nulls both handles, so Release can repeat.
 */
#include "engine/AudioClip.h"

#include <SDL_mixer.h>

AudioClip::~AudioClip() {
    Release();
}

void AudioClip::Release() {
    if (m_chunk) Mix_FreeChunk(m_chunk);
    if (m_music) Mix_FreeMusic(m_music);
    m_chunk = nullptr;
    m_music = nullptr;
}
