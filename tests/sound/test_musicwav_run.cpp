// The game program's sound on the fixture: the -musicwav tool mode read
// back by python's wave module, the music trace of a level run, and a run
// without an audio device.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/guards/scratch.h"

namespace fs = std::filesystem;

namespace {

// Runs the built game through the shell and checks its printed lines, its exit code and the files
// it leaves. game() builds the common part of a command line, with offscreen video and the
// fixture's data directory, and each test adds its own arguments. Since the result is shell text,
// tests can put further settings in front of it and append an echo of the exit code, which then
// appears in the captured output.
std::string game(const std::string &args)
{
    return std::string("SDL_VIDEO_DRIVER=offscreen ") + TARVEN_GAME_EXE + " -datadir " + TARVEN_FIXTURE_DIR + "/data " +
           args;
}

TEST(MusicWavRun, WritesTheTrackThatPythonReads)
{
    ScratchCwd cwd("musicwav");
    std::string out = command_output(game("-musicwav 3 out.wav 10; echo rc=$?"));
    EXPECT_NE(out.find("MUSIC: wrote out.wav: 'TRACK03.ACM', 22050 Hz"), std::string::npos) << out;
    EXPECT_NE(out.find("rc=0"), std::string::npos) << out;
    // An independent reader confirms the header: the sample width is 2 bytes, and the frame count
    // is 22050 times 10 seconds.
    std::string py = command_output("python3 -c \"import wave; w = wave.open('out.wav'); "
                                    "print(w.getnchannels(), w.getframerate(), w.getsampwidth(), w.getnframes())\"");
    EXPECT_EQ(py, "2 22050 2 220500\n");
    // 44 header bytes plus 220500 frames of 4 bytes.
    EXPECT_EQ(fs::file_size("out.wav"), 882044u);
    // sox is optional; without it this extra check is passed over and the test still counts.
    if (command_output("command -v sox >/dev/null && echo y") == "y\n") {
        std::string info = command_output(
            "sox --i -r out.wav; sox --i -c out.wav; sox --i -s out.wav; sox --i -b out.wav");
        EXPECT_EQ(info, "22050\n2\n220500\n16\n") << "sox reads the header as written";
    }
}

TEST(MusicWavRun, TheReplacementTrackOfTheHighDetailSetPlaysWhenChosen)
{
    if (!fs::exists(std::string(TARVEN_FIXTURE_DIR) + "/data/hd/music/TRACK03.ogg"))
        GTEST_SKIP() << "the fixture was made without oggenc";
    ScratchCwd cwd("musicwav-ogg");
    std::string out = command_output(game("-musicwav 3 out.wav 2 -safemusic; echo rc=$?"));
    EXPECT_NE(out.find("MUSIC: wrote out.wav: 'TRACK03.ACM' (replacement), 22050 Hz, 2 channels"), std::string::npos)
        << out;
    EXPECT_NE(out.find("rc=0"), std::string::npos) << out;
    // The same track with replacements turned off must print the line without the word in
    // brackets, which shows that the option made the difference above.
    out = command_output(game("-musicwav 3 out.wav 2 -nosafemusic; echo rc=$?"));
    EXPECT_NE(out.find("MUSIC: wrote out.wav: 'TRACK03.ACM', 22050 Hz"), std::string::npos) << out;
}

TEST(MusicWavRun, AFullDiskExitsOneAndLeavesNoFile)
{
    ScratchCwd cwd("musicwav-full");
    // The limit belongs to the shell started here and is inherited by the game, not by the test
    // program. Shells count it in blocks of 512 or 1024 bytes, and either way it is far below the
    // 882044 bytes needed.
    std::string out = command_output("ulimit -f 64; " + game("-musicwav 3 out.wav 10; echo rc=$?"));
    EXPECT_NE(out.find("MUSIC: cannot write 'out.wav'\n"), std::string::npos) << out;
    EXPECT_NE(out.find("rc=1"), std::string::npos) << out;
    EXPECT_FALSE(fs::exists("out.wav"));
}

TEST(MusicLogRun, TheLevelStartFindsTheMusicOfItsSegmentsAndStartsIt)
{
    ScratchCwd cwd("musiclog");
    std::string out = command_output("SDL_AUDIO_DRIVER=dummy " + game("-level GSINN -frames 8 -musiclog; echo rc=$?"));
    EXPECT_NE(out.find("level start, segment "), std::string::npos) << out;
    EXPECT_NE(out.find("command 101 value 3 of segment 0"), std::string::npos) << out;
    // The level's command 101 with value 3 queues entry 3 for one pass, so the start line shows
    // loops 0.
    EXPECT_NE(out.find("start 3 'TRACK03.ACM', loops 0, volume 16384\n"), std::string::npos) << out;
    EXPECT_NE(out.find("rc=0"), std::string::npos) << out;
}

TEST(MusicLogRun, WithoutADeviceTheGameRunsSilent)
{
    ScratchCwd cwd("nodevice");
    std::string out = command_output("SDL_AUDIO_DRIVER=nosuchdriver " +
                                     game("-level GSINN -frames 3 -musiclog 2>/dev/null; echo rc=$?"));
    EXPECT_NE(out.find("SOUND: the audio device did not open.\n"), std::string::npos) << out;
    // Even with -musiclog given, no timed trace line may appear when there is no device, and the
    // run must still exit with 0.
    EXPECT_EQ(out.find("MUSIC: t "), std::string::npos) << out;
    EXPECT_NE(out.find("rc=0"), std::string::npos) << out;
}

} // namespace
