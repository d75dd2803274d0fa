// The fixture's playthrough: the scripts and arguments of its two runs.
#include "tests/support/writers/playthrough_writer.h"

#include "tests/support/writers/bytes.h"
#include "tests/support/writers/trig_writer.h"

// Produces the inputs of two scripted runs as text files: a key and mouse script and an argument
// file for each, and a list of the shots. The scripts take their picture names from this table by
// run and index, and the list is written from the same rows, so the names agree. The indexes are
// fixed in the scripts, 0 to 17 and 0 to 4, so a row put in the middle shifts every later shot.
// The second run loads the slot that the first one saves.
const std::vector<playthrough_shot> Playthrough_shots[2] = {
    {
        {"pt1-01-title.ppm", "title"},
        {"pt1-02-mainmenu.ppm", "main menu"},
        {"pt1-03-race.ppm", "creation: race and figure"},
        {"pt1-04-class.ppm", "creation: class"},
        {"pt1-05-abilities.ppm", "creation: abilities"},
        {"pt1-06-name.ppm", "creation: name and alignment"},
        {"pt1-07-town.ppm", "town"},
        {"pt1-08-tower.ppm", "tower"},
        {"pt1-09-market.ppm", "market: the quantity window"},
        {"pt1-10-bought.ppm", "market: bought"},
        {"pt1-11-inn.ppm", "inn: the innkeeper"},
        {"pt1-12-dungeon.ppm", "dungeon: L04"},
        {"pt1-13-door.ppm", "dungeon: the door"},
        {"pt1-14-fight.ppm", "dungeon: the fight won"},
        {"pt1-15-trigger.ppm", "dungeon: the trigger"},
        {"pt1-16-lower.ppm", "dungeon: L05"},
        {"pt1-17-back.ppm", "dungeon: back in L04"},
        {"pt1-18-saved.ppm", "saved into slot 3"},
    },
    {
        {"pt2-01-mainmenu.ppm", "second run: main menu"},
        {"pt2-02-loadlist.ppm", "load game"},
        {"pt2-03-loaded.ppm", "loaded: L04"},
        {"pt2-04-death.ppm", "death"},
        {"pt2-05-deathmenu.ppm", "death menu"},
    },
};

// Both run and k count from 0, so the first run is 0 here although its files are named pt1. The
// result carries its own newline, and being a std::string it lets the callers join literals on
// either side with +.
static std::string shot(int run, int k)
{
    return std::string("shot ") + Playthrough_shots[run][(size_t)k].file + "\n";
}

static std::string run1_script(void)
{
    std::string s = "# The playthrough, first run: creation, the town, the inn and the dungeon, a save, the quit.\n"
                    "gamekeys\n"
                    "wait 5\n" +
                    shot(0, 0) + "wait 70\n" + shot(0, 1) +
                    "# New Game; S1: the next race, the man, on.\n"
                    "key down\nkey enter\nwait 60\n"
                    "key right\nwait 30\nkey 1\nwait 10\n" +
                    shot(0, 2) +
                    "key pgup\nwait 30\n"
                    "# S2: the fighter, on.\n"
                    "key f\nwait 10\n" +
                    shot(0, 3) +
                    "key pgup\nwait 30\n"
                    "# S3: a roll, then each rolled value (left) into its ability row (right).\n"
                    "key enter\nwait 40\n";
    // The clicks pair value k with ability row k: the value rows are 39 apart, from y 90 to 285,
    // and the ability rows 31 apart, from 136 to 291. For k = 2 it clicks (215, 168), then (400,
    // 198).
    for (int k = 0; k < 6; k++)
        s += "click 215 " + std::to_string(90 + 39 * k) + "\nwait 5\nclick 400 " + std::to_string(136 + 31 * k) +
             "\nwait 5\n";
    // The waits at the end are matched to the frame numbers of the first run's moves. Added up
    // from "key g", the shots fall at 40, 95, 145, 445, 475, 515, 565 and 615; the one at 515, for
    // instance, lies between the move down at 490 and the move back at 540. Retiming either list
    // means retiming the other.
    s += shot(0, 4) +
         "key pgup\nwait 30\n"
         "# S4: the name, the first alignment, done.\n"
         "key n\nwait 5\ntext Tarla\nkey enter\nwait 5\nkey 1\nwait 5\n" +
         shot(0, 5) + "click 580 440\nwait 30\n" + shot(0, 6) +
         "# The tower and back, the market: the ninth row (the Long Sword), one bought.\n"
         "key t\nwait 20\n" +
         shot(0, 7) +
         "key esc\nwait 20\n"
         "key m\nwait 40\n"
         "move 100 345\nwait 40\nclick 100 345\nwait 5\n" +
         shot(0, 8) + "move 216 353\nwait 2\nclick 216 353\nwait 5\n" + shot(0, 9) +
         "key esc\nwait 20\n"
         "# The inn: the game's frames follow (the -chartest moves).\n"
         "key g\nwait 40\n" +
         shot(0, 10) + "wait 55\n" + shot(0, 11) + "wait 50\n" + shot(0, 12) + "wait 300\n" + shot(0, 13) +
         "wait 30\n" + shot(0, 14) + "wait 40\n" + shot(0, 15) + "wait 50\n" + shot(0, 16) + "wait 50\n" + shot(0, 17) +
         "wait 20\nquit\n";
    return s;
}

static std::string run2_script(void)
{
    return "# The playthrough, second run: slot 3 loaded from the main menu, the death, the death menu.\n"
           "gamekeys\n"
           "wait 75\n" +
           shot(1, 0) + "key enter\nwait 10\n" + shot(1, 1) + "key down\nkey down\nkey down\nkey enter\nwait 20\n" +
           shot(1, 2) + "wait 80\n" + shot(1, 3) + "wait 60\nkey space\nwait 10\n" + shot(1, 4) + "wait 10\nquit\n";
}

void write_fixture_playthrough(const std::string &data_dir)
{
    // Doors and passages are named "segment.side" in the moves. Both runs use the same strings:
    // the first queries these walls and the kobold at 581 to 583, just before its save at 590, and
    // the second queries them again after the load, so the two states can be compared.
    const std::string d = std::to_string(FIXTURE_DUNGEON_DOOR_SEG) + "." + std::to_string(FIXTURE_DUNGEON_DOOR_SIDE);
    const std::string p = std::to_string(FIXTURE_DUNGEON_PASSAGE_SEG) + "." +
                          std::to_string(FIXTURE_DUNGEON_PASSAGE_SIDE);
    const std::string kobold = std::to_string(FIXTURE_DUNGEON_KOBOLD);
    // The second script reaches its slot with a fixed three "key down" lines, so a new value here
    // needs that count changed too.
    const std::string slot = std::to_string(PLAYTHROUGH_SLOT);
    // Run 1's moves by game frame: the inn (talk), the well, the door, the
    // fight, the trigger, the warps down and back, the save.
    const std::string moves1 = "5:dump,6:quest,8:talk=" + std::to_string(PLAYTHROUGH_INNKEEPER) +
                               ",60:quest,70:goseg=" + std::to_string(FIXTURE_WELL_SEG) + ",100:quest,110:goside=" + d +
                               ",112:activate,150:wall=" + d + ",160:goobj=" + kobold + ".6,161:autofight=" + kobold +
                               ".0,460:dump,461:obj=" + kobold +
                               ",470:goseg=" + std::to_string(FIXTURE_DUNGEON_TRIGGER_SEG) + ",480:wall=" + p +
                               ",490:goseg=" + std::to_string(FIXTURE_DUNGEON_DOWN) +
                               ",530:quest,540:goseg=" + std::to_string(FIXTURE_LOWER_BACK) +
                               ",580:quest,581:obj=" + kobold + ",582:wall=" + d + ",583:wall=" + p +
                               ",590:save=" + slot + ",610:quest,611:dump";
    // Run 2's by game frame after the load: the state, then the death.
    const std::string moves2 = "10:quest,11:dump,12:wall=" + d + ",13:wall=" + p + ",14:obj=" + kobold +
                               ",40:damage=1000";
    write_file(data_dir + "/playthrough-1.txt", run1_script());
    // One argument to a line, an option's value on the line after it; the whole move list is a
    // single line, its moves parted by commas.
    write_file(data_dir + "/playthrough-1.args",
               std::string("-fixedfps\n30\n-dlgauto\n2,enter\n-scriptlog\n-chartest\n") + moves1 + "\n");
    write_file(data_dir + "/playthrough-2.txt", run2_script());
    write_file(data_dir + "/playthrough-2.args", std::string("-fixedfps\n30\n-chartest\n") + moves2 + "\n");
    // The page of pictures names each shot's stage: "file<TAB>stage" lines.
    std::string stages;
    for (const std::vector<playthrough_shot> &run : Playthrough_shots)
        for (const playthrough_shot &s : run)
            stages += std::string(s.file) + "\t" + s.stage + "\n";
    write_file(data_dir + "/playthrough-shots.txt", stages);
}
