// A fixed answer to the objects' script question.
#include "tests/support/setups/script_answer.h"

#include "engine/creatures/scriptask.h"

static int Answer = -1;

static int answer(int)
{
    return Answer;
}

void script_say_answer(int value)
{
    Answer = value;
    Script_ask.has_say = answer;
}
