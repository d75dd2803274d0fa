#pragma once
// The control lines of the options files, with the migrations of files
// written by versions with fewer actions; "-keyconfig"; the control log.
#include <cstdio>
#include <string>

// 1 while "-keyconfig" waits for the engine texts.
extern int Kc_args_pending;

// 1 when the line is a control line and applied, 2 when it is one whose
// value is refused (nothing of it applied), 0 for another line.
int zol_kconfig_cfg_line(const char *name, const char *value);
// The control block of tarven.cfg, added to out or written to f.
void zol_kconfig_cfg_text(std::string &out);
void zol_kconfig_cfg_write(FILE *f);
// Applies "-keyconfig" (again from zol_pad_frame while pending).
void zol_kconfig_args(void);
// Every step of the walking controls: the gamepad was read this frame, and
// a pending "-keyconfig".
void zol_pad_frame(void);
// The "Controls: " lines of the event log.
void zol_kconfig_log(void);

// Hands the control lines and "-keyconfig" to the settings file
// (engine/base/settings.h); at start, before the settings load.
void zol_kconfig_bind_settings(void);

// Forgets the lines read and "-keyconfig", and puts every binding back to
// its default (tests).
void zol_kconfig_reset(void);
