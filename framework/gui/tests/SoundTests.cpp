// Sound files: started and stopped without waiting, silent (never stuck) without an audio output.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "gui/Sound.h"
#include "testing/TempFolder.h"
#include "testing/UiDriver.h"

namespace {
// A 0.1 s 8-bit mono tone as a RIFF WAVE file.
void WriteTone(const CString& path) {
    const uint32_t rate = 8000, samples = 800;
    std::vector<uint8_t> data(samples);
    for (uint32_t i = 0; i < samples; ++i) data[i] = (i / 10) % 2 ? 200 : 56;
    auto le32 = [](std::vector<uint8_t>& out, uint32_t v) {
        for (int b = 0; b < 4; ++b) out.push_back((uint8_t)(v >> (8 * b)));
    };
    auto le16 = [](std::vector<uint8_t>& out, uint16_t v) {
        out.push_back((uint8_t)v);
        out.push_back((uint8_t)(v >> 8));
    };
    std::vector<uint8_t> f = {'R', 'I', 'F', 'F'};
    le32(f, 36 + samples);
    f.insert(f.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    le32(f, 16);
    le16(f, 1);
    le16(f, 1);
    le32(f, rate);
    le32(f, rate);
    le16(f, 1);
    le16(f, 8);
    f.insert(f.end(), {'d', 'a', 't', 'a'});
    le32(f, samples);
    f.insert(f.end(), data.begin(), data.end());
    FILE* out = fopen(path, "wb");
    ASSERT_NE(out, nullptr);
    fwrite(f.data(), 1, f.size(), out);
    fclose(out);
}
}  // namespace

TEST(Sound, PlaysInALoopUntilStoppedOrStaysSilent) {
    TempFolder dir;
    const CString tone = dir.Path("ring.wav");
    WriteTone(tone);
    // Missing files and folders play nothing and stop what played.
    EXPECT_FALSE(PlaySound(dir.Path("gone.wav"), nullptr, SND_FILENAME | SND_ASYNC | SND_LOOP));
    EXPECT_FALSE(PlaySound(dir.Path(), nullptr, SND_FILENAME | SND_ASYNC | SND_LOOP));
    EXPECT_FALSE(AfxIsSoundPlaying());

    // With an audio output the tone loops past its own length; without one the call answers FALSE
    // at once and nothing waits for a device.
    const BOOL started = PlaySound(tone, nullptr, SND_FILENAME | SND_ASYNC | SND_LOOP);
    if (started) {
        CUiDriver::PumpUntil([] { return false; }, 300);
        EXPECT_TRUE(AfxIsSoundPlaying());
    } else {
        EXPECT_FALSE(AfxIsSoundPlaying());
    }
    EXPECT_TRUE(PlaySound(nullptr, nullptr, 0));
    EXPECT_FALSE(AfxIsSoundPlaying());
}
