#pragma once
// Stand-in for the movie module of the sound folder: the end credits.
// The call only reports to the call record.

// The end credits after the end sequence.
void zolmovie_end_credits(void);
