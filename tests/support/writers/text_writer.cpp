// Writers of the engine text file and its scrambled form, and the fixture's
// engine texts.
#include "tests/support/writers/text_writer.h"

#include <cstdio>
#include <cstdlib>

#include "tests/support/writers/bytes.h"

// Builds the engine's text file, plain or scrambled, and invents the texts that go into it. A text
// is found by number in a word table or, where the table has none, made from a pattern; the full
// set is a vector whose index is the text number. Texts are held with real newlines and tabs,
// while the file keeps one text on each line, so they pass through text_escape before they are
// joined. The two functions that build file contents take their lines as given and escape nothing
// themselves.
std::string text_escape(const std::string &s)
{
    std::string out;
    // A single pass over the input, so the backslash written for a newline or tab is not escaped a
    // second time. A backslash in the text has to be doubled, or a backslash followed by the
    // letter n would be taken for a newline on reading. A text of a, newline, b (three characters)
    // comes out as four: a, backslash, n, b. Other characters pass unchanged, a carriage return
    // among them.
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
    // The number of the text, which is what the lookup compares; the position in the table means
    // nothing. The rows are grouped by screen and not sorted (89 comes after 103, and 195 after
    // 961), so the search has to be linear. If a number were entered twice, the earlier row would
    // win. Numbers have to stay below 979 to appear in the full set.
    int n;
    // The text as the program sees it after loading, not as the file stores it: a newline or tab
    // here would be a real one. Rows with conversions, such as 704 with one %s and two %d, are
    // handed out unexpanded. Whoever formats them supplies the arguments, so the kind and order of
    // the conversions must stay as they are when the wording changes.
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
    // The front end's main menu, its quit question and the inn's portal.
    {195, "Leave the game?"}, {436, "Save game"}, {782, "Return to Harbrimor"}, {795, "Go up to Harbrimor?"},
    {963, "The main menu"}, {964, "A fixture of the TARVEN-ZOL tests"},
    // The texts the game shows in its HUD, pages, boxes and menus.
    {464, "Button 1"}, {465, "Button 2"}, {466, "Button 3"}, {467, "Button 4"}, {468, "Trigger"},
    {469, "Hat up"}, {470, "Hat down"}, {471, "Hat left"}, {472, "Hat right"}, {476, "Pad up"}, {477, "Pad down"},
    {507, "Hat 2 left"}, {508, "Hat 2 up"}, {509, "Hat 2 right"}, {510, "Hat 2 down"},
    {9, "Cannot start the 2D library (%d)"}, {10, "Extra life!"}, {11, "A data set of the TARVEN-ZOL tests"},
    {12, "Blue"}, {13, "Red"}, {14, "Yellow"}, {15, "access denied"}, {16, "access granted"}, {17, "boosted to"},
    {18, "Energy"}, {19, "Shield"}, {20, "Laser"}, {21, "%s maxed out!"}, {22, "Quad lasers"},
    {23, "You already have"}, {24, "Vulcan ammo"}, {25, "vulcan rounds"}, {26, "You already are"}, {27, "Cloaked"},
    {28, "Cloaking device"}, {29, "Invulnerable"}, {30, "Invulnerability"}, {43, "You leave the dungeon"},
    {44, "High scores"}, {45, "Cannot write the high scores"}, {46, "Your saying"}, {47, "Congratulations"},
    {48, "You placed"}, {49, "Among the best ten"}, {50, "High scores"}, {51, "Name"}, {52, "Score"}, {53, "Skill"},
    {54, "Levels"}, {55, "Time"}, {57, "first"}, {58, "second"}, {59, "third"}, {60, "fourth"}, {61, "fifth"},
    {62, "sixth"}, {63, "seventh"}, {64, "eighth"}, {65, "ninth"}, {66, "tenth"}, {88, "Paused"},
    {102, "Stop the demo?"}, {103, "Abort the game?"},
    {89, "Cannot pause now"}, {104, "Laser"}, {105, "Vulcan"}, {106, "Spreadfire"}, {107, "Plasma"}, {108, "Fusion"},
    {109, "Concussion"}, {110, "Homing"}, {111, "Proximity"}, {112, "Smart"}, {113, "Mega"}, {114, "Laser"},
    {115, "Vulcan"}, {116, "Spread"}, {117, "Plasma"}, {118, "Fusion"}, {119, "Concsn"}, {120, "Homing"},
    {121, "Proxim"}, {122, "Smart"}, {123, "Mega"}, {124, "selected"}, {125, "You do not have the"},
    {126, "You have no ammo for the"}, {127, "You have no"}, {129, "s"}, {130, "No primary weapon"},
    {131, "You already have the"}, {132, "This door cannot be opened"}, {175, "Calibrate"}, {176, "Later"},
    {177, "The joystick is off its centre"}, {178, "Choose the controls"}, {179, "Player file"},
    {180, "The player file is damaged"}, {181, "Demo playback"}, {182, "Recording a demo"}, {184, "Screenshot"},
    {185, "Cheats are on"}, {306, "Lock"}, {308, "Lives"}, {309, "Laser"}, {310, "Quad"}, {361, "Demo"},
    {362, "The demo"}, {363, "is damaged"}, {364, "is too old"}, {365, "needs the level"},
    {366, "of another mission"}, {367, "which this mission"}, {368, "does not hold"}, {369, "is of another version"},
    {370, "and cannot be played"}, {371, "This demo"}, {372, "Save the demo as"}, {373, "The demo cannot be saved"},
    {375, "Esc: back"}, {376, "Arrows: turn"}, {377, "Level"}, {413, "Wowie zowie"}, {414, "All keys"},
    {415, "Cloaked"}, {416, "Full shields"}, {417, "on"}, {418, "off"}, {420, "Level done"}, {421, "Choose a pilot"},
    {422, "Name your character"}, {423, "The pilot"}, {424, "exists already"}, {425, "Loading the level"},
    {426, "All hostages: "}, {427, "Shield bonus: "}, {428, "Energy bonus: "}, {429, "Hostage bonus: "},
    {430, "Skill bonus: "}, {431, "Total bonus: "}, {432, "Score: "}, {433, "Secret level"}, {434, "done"},
    {435, "is behind you"}, {437, "Esc to leave"}, {438, "Clear the high scores?"}, {444, "Cheater!"},
    {445, "Hostage rescued"}, {493, "Save and stop"}, {495, "The pilot file cannot be written"},
    {496, "End of the game bonus: "}, {501, "The file cannot be written"}, {511, "Warp to level"}, {514, "done"},
    {516, "CHEATER"}, {521, "Conc"}, {522, "Homing"}, {523, "Prox"}, {524, "Smart"}, {525, "Mega"},
    {546, "-/=: depth"}, {547, "Level start"}, {553, "Stop"},
    {620, "At least"},
    {636, "Lawful good"}, {637, "Neutral good"}, {638, "Chaotic good"}, {639, "True neutral"}, {640, "Lawful evil"},
    {641, "Chaotic evil"}, {642, "Cleric"}, {643, "Mage"}, {644, "Fighter"}, {645, "Paladin"}, {646, "Ranger"},
    {647, "Thief"}, {649, "Human"}, {650, "Elf"}, {651, "Dwarf"}, {652, "Gnome"}, {653, "Halfling"}, {654, "Human"},
    {655, "STR:"}, {656, "DEX:"}, {657, "CON:"}, {658, "INT:"}, {659, "WIS:"}, {660, "CHA:"}, {665, "Head"},
    {666, "Neck"}, {667, "Body"}, {668, "Cloak"}, {669, "Right hand"}, {670, "Left hand"}, {671, "Left ring"},
    {672, "Right ring"}, {673, "Feet"}, {674, "Gold:"}, {675, "AC:"}, {678, "Hide In Shadows"},
    {679, "Move Silently"}, {680, "Open Locks"}, {681, "Find/remove traps"}, {682, "Climb Walls"}, {739, "Esc"},
    {740, "F1"}, {741, "F2"}, {742, "Alt-F2"}, {743, "Alt-F3"}, {744, "F3"}, {745, "1 to 0"},
    {746, "Leave the game"}, {747, "This help"}, {748, "Options"}, {749, "Save the game"},
    {750, "Load a game"}, {751, "Full view"}, {752, "Hot keys"}, {753, "Press any key"}, {754, "Keys"},
    {765, "Mage Spells"}, {766, "Cleric Spells"}, {767, "Level"}, {785, "Hands"}, {786, "Belt"}, {787, "Quiver"},
    {817, "Immersive mode is on."}, {818, "Immersive mode is off."}, {819, "You cannot see heat."},
    {820, "Infravision on"}, {821, "Infravision off"}, {917, "half-elf"}, {949, "The door is locked"},
    // The market's messages and the quantity window's formats.
    {700, "You have no room for more of these."}, {701, "%d {item}"}, {702, "You cannot afford any of these."},
    {703, "You are using this item now."}, {704, "%s for sale at %d gold each; you can buy %d."},
    {705, "You have %d to sell at %d gold each."},
    // The creation screens: hot-spot help, hints, refusals and labels.
    {583, "Leave character creation"}, {584, "The book of the races: read about the race shown"},
    {585, "Roll the dice again"}, {586, "Your abilities: drop a rolled value on one"},
    {587, "Strength: drop a value here"}, {588, "Dexterity: drop a value here"},
    {589, "Constitution: drop a value here"}, {590, "Intelligence: drop a value here"},
    {591, "Wisdom: drop a value here"}, {592, "Charisma: drop a value here"},
    {593, "A rolled value: pick it up"}, {594, "Bonus points: take one for an ability"},
    {595, "Back to the abilities"}, {596, "Finish the character and go to town"},
    {597, "The previous portrait"}, {598, "The next portrait"}, {599, "Click to type a name"},
    {600, "Your portrait"}, {601, "Choose Lawful good"}, {602, "Choose Neutral good"},
    {603, "Choose Chaotic good"}, {604, "Choose True neutral"}, {605, "Choose Lawful evil"},
    {606, "Choose Chaotic evil"}, {610, "The arrows show the other races"},
    {611, "Go on to the classes"}, {612, "Choose a figure first"}, {613, "Go on to the abilities"},
    {614, "Choose a class first"}, {615, "Your race cannot take this class"},
    {616, "Fighter: strong in arms and armour"}, {617, "Cleric: heals and turns the undead"},
    {618, "Mage: casts spells of great power"}, {619, "Thief: quiet, quick and good with locks"},
    {621, "At most"}, {622, "to hit"}, {623, "damage"}, {624, "armour"}, {625, "hit points"},
    {626, "spells a level"}, {627, "bonus spells"}, {628, "reaction"},
    {630, "Leave creation and lose this character?"}, {632, "Make a random"},
    {633, "character of any race"}, {634, "You are a %s"}, {635, "You are a %s; click to drop %s"},
    {683, "Strength"}, {684, "Dexterity"}, {685, "Constitution"}, {686, "Intelligence"},
    {687, "Wisdom"}, {688, "Charisma"}, {689, "Fighter"}, {690, "Thief"}, {691, "Mage"},
    {692, "Cleric"}, {693, "Human"}, {694, "Half-elf"}, {695, "Elf"}, {696, "Drow"},
    {697, "Dwarf"}, {698, "Halfling"}, {706, "Choose the race and sex of your character"},
    {707, "Choose one class, or two that go together"}, {708, "Give each ability a rolled value"},
    {709, "Choose a portrait, an alignment and a name"}, {710, "Turn back to the previous race"},
    {711, "Turn on to the next race"}, {712, "Choose a figure before going on"},
    {713, "Choose a class before going on"}, {714, "This is the last race"},
    {715, "This is the first race"}, {716, "The other class cannot stand alone"},
    {717, "Your race cannot join these classes"}, {718, "Give every ability a value first"},
    {719, "A %s needs %s %s %d"}, {720, "at least"}, {721, "at most"},
    {722, "No bonus points are left"}, {723, "No more points fit there"},
    {724, "Give bonus points to an ability with a value"}, {725, "Values do not go in the bonus box"},
    {774, "Give your character a name first"},
    // The town, the tower and the market's hot spots.
    {566, "The archmage's tower"}, {567, "The inn, and the well below it"}, {568, "The market"},
    {569, "Back to the main menu"}, {570, "Leave"}, {571, "The archmage"}, {572, "Buy"},
    {573, "Sell"}, {574, "Weapons"}, {575, "Armour"}, {576, "Other goods"},
    {577, "Click an item to buy or sell it"}, {578, "One fewer"}, {579, "One more"},
    {580, "Make the deal"}, {581, "Close"}, {582, "Type how many"},
    // Saving and loading.
    {796, "Save into which slot?"}, {797, "There is no saved game"}, {798, "Load which game?"},
    {800, "The game could not be saved"}, {801, "Leave this game for the saved one?"},
};

// The table is asked first and the pattern only fills its gaps, so a new row silently replaces the
// invented text of that number. Text 3 has no row and becomes "Engine text 3"; text 4 has one and
// is "No joystick found". The result depends on n alone, so a test can call this again to get the
// text it expects to find loaded.
std::string fixture_engine_text(int n)
{
    for (const auto &w : Fixture_words)
        if (w.n == n)
            return w.text;
    // Ample for the longest pattern: 12 characters before the number, at most 11 for a 32-bit int
    // with its sign, 12 for the second line and the closing zero make 36.
    char buf[64];
    // Numbers ending in 07 get a newline and those ending in 08 a tab, but only where the table
    // has no row. So 7 and 207 have two lines and 8 and 408 hold a tab, while 107 is plainly
    // "Plasma" and 208 "Options". No table row holds a newline, tab or backslash, so these
    // patterns are what puts escapes into the fixture file; giving them all table rows would leave
    // the escapes untried.
    if (n % 100 == 7)
        std::snprintf(buf, sizeof buf, "Engine text %d\nsecond line", n);
    else if (n % 100 == 8)
        std::snprintf(buf, sizeof buf, "Engine\ttext %d", n);
    else
        std::snprintf(buf, sizeof buf, "Engine text %d", n);
    return buf;
}

// Entry i is text i, for 0 to 978, with no gaps: a number without a table row still gets its
// invented text, which keeps the later ones at their own index. The entries are unescaped, so they
// are for comparing with loaded texts and need text_escape before they are written as lines.
std::vector<std::string> fixture_engine_texts()
{
    std::vector<std::string> v;
    for (int i = 0; i < 979; i++)
        v.push_back(fixture_engine_text(i));
    return v;
}

// Joins the lines without looking into them: a raw newline inside one would make two lines of it
// and move each later text up by one number. The lines "a" and "b" give the four bytes a, LF, b,
// LF by default; with crlf set and no final newline they give a, CR, LF, b. An empty list gives an
// empty file, whatever final_newline says.
std::string text_file_bytes(const std::vector<std::string> &lines, bool crlf, bool final_newline)
{
    std::string out;
    for (size_t i = 0; i < lines.size(); i++) {
        out += lines[i];
        // Each line but the last is always ended, as the ending is also what separates it from the
        // next; final_newline decides for the last line alone.
        if (i + 1 < lines.size() || final_newline)
            out += crlf ? "\r\n" : "\n";
    }
    return out;
}

// Undoes the reader's steps in reverse order: the reader rotates left and then XORs, so this XORs
// first and then rotates right. With rot 3 and key 0xA7 the letter A (0x41) becomes 0xE6 after the
// XOR and is stored as 0xDC; reading rotates 0xDC left to 0xE6, and the XOR gives 0x41 back. Lines
// must be escaped already, since a raw newline within one is scrambled like any other byte and
// does not end the line.
std::vector<uint8_t> text_scrambled_bytes(const std::vector<std::string> &lines, int rot,
                                          uint8_t xor_key)
{
    std::vector<uint8_t> out;
    // Rotating a byte by 8 changes nothing, so only the low three bits count: 11 works as 3, and 8
    // as 0. This also keeps both shift counts below within 0 to 8.
    rot &= 7;
    for (const std::string &line : lines) {
        for (char ch : line) {
            uint8_t v = (uint8_t)((uint8_t)ch ^ xor_key);
            uint8_t s = (uint8_t)(rot ? ((v >> rot) | (v << (8 - rot))) : v);
            // For a given rot and key exactly one byte value is stored as a newline, because XOR
            // and rotation map the 256 values one to one. With rot 3 and key 0xA7 it is 0xF7,
            // outside ASCII, so plain English lines pass. The message names the byte before
            // scrambling, which is the one to look for in the text.
            if (s == '\n') {
                std::fprintf(stderr, "text_scrambled_bytes: byte 0x%02x stores as a newline\n",
                             (uint8_t)ch);
                std::abort();
            }
            out.push_back(s);
        }
        // The line end is added after scrambling and stays plain, so a reader can split the file
        // into lines before it unscrambles them. The last line gets one too.
        out.push_back('\n');
    }
    return out;
}

void write_fixture_engine_text(const std::string &data_dir)
{
    std::vector<std::string> lines;
    // Escaping comes before joining: text 7 holds a real newline and has to stay on one line, or
    // the texts after it would load under the wrong numbers.
    for (const std::string &t : fixture_engine_texts())
        lines.push_back(text_escape(t));
    // The defaults apply here: LF line ends and one after the last text, so the file has 979
    // lines. The slash is added here, so data_dir is given without one.
    write_file(data_dir + "/ZOLE.TEX", text_file_bytes(lines));
}
