#pragma once
// Stand-in for the movie module of the sound folder (movie-player
// stand-ins, replaced by the movie player): the end credits and the
// title movies.
// The call only reports to the call record.

// The end credits after the end sequence.
void zolmovie_end_credits(void);
// The title movies before the title picture.
int zolmovie_title(void);
