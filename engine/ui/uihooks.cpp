// The game flow's hooks of the interface.
#include "engine/ui/uihooks.h"

ui_game_hooks Ui_game;
