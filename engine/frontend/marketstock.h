#pragma once
// The market's stock file PEMMIK.DAT in the user folder: the first stock,
// the archmage's reward sets and the trailer that says which sets it
// holds, its copies THESTORE.<slot> (fields reversed) kept with the save
// slots, and its reading into and writing from the market's buy lists.
// Every write builds the whole file in memory and replaces the old file
// only once it is written in full.
#include <cstdint>
#include <vector>

constexpr int MARKET_RECORD = 10;
constexpr int MARKET_TRAILER = 8;
constexpr int MARKET_REWARD_SETS = 9;
constexpr int MARKET_FIRST_STOCK = 21;
constexpr int MARKET_KEEP = 1024; // records kept when their list is full

struct market_stock_row {
    int32_t stock;
    int32_t kind, id, count;
};

extern const market_stock_row Mk_first_stock[MARKET_FIRST_STOCK];
extern const market_stock_row Mk_reward_stock[MARKET_REWARD_SETS][12];
extern const int Mk_reward_step[MARKET_REWARD_SETS];
// The trailer's set when the market opened; -1 no trailer; 0 no file.
extern int Mk_stock_rewards;
// Records read that did not fit their list (written back after the lists).
extern int Mk_stock_kept_count;

// 1 by default, 0 with -origfe.
extern int Zol_fix_market_reward;
// Stock of the Potion of Freedom row (2; 0 with -origfe: no row).
extern int Zol_market_freedom;

// The reward sets due at a mission step (bit r for set r).
int fe_market_due_mask(int step);
void fe_market_new_character(void);
void fe_market_check_rewards(void);
int fe_market_reward(int r);
int zol_hook_market_add_stock(int r);
int fe_market_store(int slot, int save);
// The stock copy of a slot as the new THESTORE.<slot> of a set; with no
// stock file the set drops the slot's copy. 1, or 0 when it failed.
struct file_set;
int fe_market_stage(file_set &set, int slot);
// Fills the buy lists from the stock file (or the first stock).
void fe_market_stock_read(void);
// Writes the buy lists back; 1 when written.
int fe_market_stock_write(void);

// The file's bytes as parsed: records up to the trailer position, the
// trailer (-1 none, else its low 16 bits). Exposed for tests and fuzzing.
struct market_stock_parse {
    int records; // complete records before the trailer position
    int trailer; // -1 none
    int tail;    // bytes after the last whole record
};
