#include "tests/support/writers/text_writer.h"

#include <cstdio>
#include <cstdlib>

#include "tests/support/writers/bytes.h"

std::string text_escape(const std::string &s)
{
    std::string out;
    for (char c : s) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\\')
            out += "\\\\";
        else
            out += c;
    }
    return out;
}

// Words of our own for the texts the menus and the control screens show
// (the action labels among them, so that -keyconfig names match).
static const struct {
    int n;
    const char *text;
} Fixture_words[] = {
    {0, "New game"}, {1, "High scores"}, {2, "Quit"}, {4, "No joystick found"}, {31, "<New player>"},
    {32, "Yes"}, {33, "No"}, {34, "Ok"}, {35, "No demos"}, {36, "were found."}, {37, "Record one first."},
    {38, "No files matching"}, {39, "were found."}, {40, "Delete player"}, {41, "Delete demo"},
    {42, "Cannot remove"}, {56, "(unused)"}, {67, "Empty"}, {133, "Move the stick"},
    {134, "to the upper left"}, {136, "Calibrate"}, {137, "Upper left"}, {138, "to the lower right"},
    {139, "Lower right"}, {140, "to the centre"}, {141, "Centre"}, {142, "Keyboard only"}, {143, "Joystick"},
    {144, "Flightstick"}, {145, "Throttle stick"}, {146, "Gamepad"}, {147, "Mouse"}, {148, "Position mouse"},
    {149, "Customize above..."}, {150, "Customize keyboard..."}, {151, "Controls"}, {152, "Keyboard"},
    {208, "Options"}, {311, "Rear view"}, {312, "Trainee"}, {313, "Rookie"}, {314, "Hotshot"}, {315, "Ace"},
    {316, "Insane"}, {317, "Lowest"}, {318, "Low"}, {319, "Medium"}, {320, "High"}, {321, "Highest"},
    {322, "Custom..."}, {323, "Load game"}, {324, "Multiplayer"}, {325, "Options..."}, {326, "Choose player"},
    {327, "Play demo"}, {328, "Credits"}, {330, "Play which demo?"}, {331, "Difficulty"},
    {333, "Detail level"}, {334, "Object complexity"}, {335, "Object detail"}, {336, "Wall detail"},
    {337, "Wall render depth"}, {338, "Debris amount"}, {339, "Sound channels"},
    {340, "Lower values run faster"}, {341, "Custom detail"}, {342, "Highest level"}, {343, "Start at level"},
    {345, "Level not allowed"}, {349, "Effects volume"}, {350, "Music volume"}, {351, "Reverse stereo"},
    {352, "Brightness"}, {353, "Controls..."}, {354, "Detail levels..."}, {355, "Calibrate joystick"},
    {356, "Sensitivity"}, {357, "Start game"}, {358, "Join game"}, {359, "Modem game"}, {360, "Multiplayer"},
    {374, "Map"}, {378, "Auto run"}, {379, "Pitch down"}, {380, "Turn left"}, {381, "Turn right"},
    {382, "Slide on"}, {383, "Slide left"}, {384, "Slide right"}, {385, "Rise"}, {386, "Sink"},
    {387, "Bank on"}, {388, "Bank left"}, {389, "Bank right"}, {390, "Attack"}, {391, "Fire secondary"},
    {392, "Fire flare"}, {393, "Walk forward"}, {394, "Walk back"}, {395, "Next item"},
    {396, "Cruise faster"}, {397, "Cruise slower"}, {398, "Cruise off"}, {399, "Look"}, {400, "Turn"},
    {401, "Slide"}, {402, "Up"}, {403, "Bank"}, {404, "Throttle"}, {442, "Note"},
    {443, "Throttle needs the hat"}, {447, "No"}, {448, "Yes"}, {451, "Press a key"},
    {452, "Press a joystick button"}, {453, "Press a mouse button"}, {454, "Move a joystick axis"},
    {455, "Move the mouse"}, {459, "Enter binds, Ctrl-D clears, Ctrl-R resets, Esc leaves"}, {460, "Buttons"},
    {461, "Axes"}, {462, "Axis"}, {463, "Inv"}, {473, "Left"}, {474, "Right"}, {475, "Middle"}, {478, "X1"},
    {479, "Y1"}, {480, "X2"}, {481, "Y2"}, {482, "Mouse X"}, {483, "Mouse Y"}, {484, "Throttle low"},
    {485, "Pull the throttle back"}, {486, "Push the throttle forward"}, {487, "Throttle to the middle"},
    {555, "Use"}, {556, "Look up"}, {557, "Look down"}, {558, "Quick up"}, {559, "Quick down"}, {560, "Run"},
    {561, "Jump"}, {562, "Immersive"}, {563, "Inventory"}, {564, "Statistics"}, {565, "Infravision"},
    {776, "Put away"}, {777, "Turn undead"}, {778, "Move silently"}, {779, "Search"}, {780, "Open locks"},
    {816, "or"}, {961, "Rest"},
};

std::string fixture_engine_text(int n)
{
    for (const auto &w : Fixture_words)
        if (w.n == n)
            return w.text;
    char buf[64];
    if (n % 100 == 7)
        std::snprintf(buf, sizeof buf, "Engine text %d\nsecond line", n);
    else if (n % 100 == 8)
        std::snprintf(buf, sizeof buf, "Engine\ttext %d", n);
    else
        std::snprintf(buf, sizeof buf, "Engine text %d", n);
    return buf;
}

std::vector<std::string> fixture_engine_texts()
{
    std::vector<std::string> v;
    for (int i = 0; i < 979; i++)
        v.push_back(fixture_engine_text(i));
    return v;
}

std::string text_file_bytes(const std::vector<std::string> &lines, bool crlf, bool final_newline)
{
    std::string out;
    for (size_t i = 0; i < lines.size(); i++) {
        out += lines[i];
        if (i + 1 < lines.size() || final_newline)
            out += crlf ? "\r\n" : "\n";
    }
    return out;
}

std::vector<uint8_t> text_scrambled_bytes(const std::vector<std::string> &lines, int rot,
                                          uint8_t xor_key)
{
    std::vector<uint8_t> out;
    rot &= 7;
    for (const std::string &line : lines) {
        for (char ch : line) {
            uint8_t v = (uint8_t)((uint8_t)ch ^ xor_key);
            uint8_t s = (uint8_t)(rot ? ((v >> rot) | (v << (8 - rot))) : v);
            if (s == '\n') {
                std::fprintf(stderr, "text_scrambled_bytes: byte 0x%02x stores as a newline\n",
                             (uint8_t)ch);
                std::abort();
            }
            out.push_back(s);
        }
        out.push_back('\n');
    }
    return out;
}

void write_fixture_engine_text(const std::string &data_dir)
{
    std::vector<std::string> lines;
    for (const std::string &t : fixture_engine_texts())
        lines.push_back(text_escape(t));
    write_file(data_dir + "/ZOLE.TEX", text_file_bytes(lines));
}
