#pragma once
// The -chartest command interpreter: each command drives or checks the
// character rules and logs into the character log; "rules" checks the
// class and race tables on made test characters.

// One command with its argument (null none).
void zol_char_test_command(const char *command, const char *argument);
