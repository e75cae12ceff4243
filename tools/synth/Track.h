#pragma once
// A float sample buffer (mono or stereo, interleaved) that instruments mix into.
#include <cstddef>
#include <vector>

class Track {
  public:
    static constexpr int kRate = 44100;

    Track(double seconds, int channels);

    int channels() const { return m_channels; }
    size_t frames() const { return m_frames; }
    double seconds() const { return static_cast<double>(frames()) / kRate; }
    const std::vector<float>& data() const { return m_data; }
    std::vector<float>& data() { return m_data; }

    // Mixes one frame in; a mono track takes the average of the two sides.
    void AddStereo(size_t frame, double l, double r) {
        if (frame >= frames()) return;
        if (m_channels == 1) {
            m_data[frame] += static_cast<float>((l + r) * 0.5);
            return;
        }
        m_data[frame * 2] += static_cast<float>(l);
        m_data[frame * 2 + 1] += static_cast<float>(r);
    }

    double Peak() const;
    double Rms() const;
    // Scales so that the largest sample sits at the given level (dBFS, negative).
    void Normalise(double peakDb);
    // Linear ramps at the ends so playback never starts or stops on a step.
    void Fade(double inSeconds, double outSeconds);

  private:
    int m_channels;
    size_t m_frames;
    std::vector<float> m_data;
};
