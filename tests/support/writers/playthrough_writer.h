#pragma once
// The fixture's playthrough: two runs of the game from the title, each a
// front-end script ("playthrough-N.txt") and the game's further arguments
// ("playthrough-N.args", one a line), with a screenshot at every stage
// ("playthrough-shots.txt" names each shot's stage).
// Run 1 creates a fighter through the creation screens, visits the town,
// the tower and the market (buys the Long Sword), talks to the innkeeper,
// goes down the well into L04, opens its door, beats its kobold, fires its
// floor trigger, warps to L05 and back, saves into slot 3 and quits. Run 2
// loads slot 3 from the main menu's Load Game, dies, shows the death menu
// and quits.
#include <string>
#include <vector>

struct playthrough_shot {
    const char *file;  // written into the run's working folder
    const char *stage; // the stage's name
};
// Each run's shots in the order they are written.
extern const std::vector<playthrough_shot> Playthrough_shots[2];
// The save slot of run 1, loaded by run 2.
constexpr int PLAYTHROUGH_SLOT = 3;
// The innkeeper of GSINN (the object with script 1).
constexpr int PLAYTHROUGH_INNKEEPER = 18;

void write_fixture_playthrough(const std::string &data_dir);
