#pragma once
// Answers the objects' question whether a script talks with a fixed value
// (1 talks, 0 silent, -1 no body) instead of reading script files.
void script_say_answer(int value);
