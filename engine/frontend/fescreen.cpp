// The hot-spot screen engine: hover, keys, the two mouse styles, the lit
// button, the help text box and the cursor groups.
#include "engine/frontend/fescreen.h"

#include "engine/base/translate.h"
#include "engine/frontend/feframe.h"
#include "engine/frontend/femedia.h"
#include "engine/frontend/script.h"
#include "engine/ui/newmenu.h"

// Runs one hot-spot screen at a time in fe_run_screen, with nested runs restoring Cur_screen as
// they end. Each frame finds the hot spot under the mouse, offers the key to the hot spots, and
// otherwise passes the mouse to one of two styles, chosen by Zol_fe_original_input. A hot spot's
// pre_action comes before its action, and callbacks end the screen by setting stay to 0. Callbacks
// may also swap the hot-spot list, so hot spots are copied before their callbacks run and stored
// indexes are dropped after a swap.
fe_screen *Cur_screen;
const char *Help_message;
static fix Help_until;

static constexpr fix KEY_LIT = 8192;       // 0.125 s
static constexpr fix REPEAT_FIRST = 26214; // 0.4 s
static constexpr fix REPEAT_NEXT = 8192;   // 0.125 s
static constexpr fix ANIM_FRAME = 6553;    // 0.1 s
static constexpr fix HELP_TIME = 0x30000;  // 3 s

// ---- Help, hits and the box text ----

void fe_help_message(const char *text)
{
    // The pointer is kept, not a copy, so the text must stay valid while it can still be shown.
    Help_message = text;
    Help_until = fe_time() + HELP_TIME;
}

static bool inside(const fe_screen_feature &f, int x, int y)
{
    // A radius makes the spot a circle, otherwise it is a rectangle with its edges included. With
    // radius 5, a point 3 across and 4 down is just inside: 25 <= 25.
    if (f.radius) {
        int64_t dx = x - f.cx, dy = y - f.cy;
        return dx * dx + dy * dy <= (int64_t)f.radius * f.radius;
    }
    return x >= f.x1 && x <= f.x2 && y >= f.y1 && y <= f.y2;
}

// Where hot spots overlap, the earlier one in the list wins.
int fe_screen_hit(const fe_screen *s, int x, int y)
{
    if (!s->features)
        return -1;
    for (int i = 0; i < s->n_features; i++)
        if (inside(s->features[i], x, y))
            return i;
    return -1;
}

static const char *engine_text_or_empty(int n)
{
    if (n < 0 || n > 978)
        return "";
    const char *t = fe_text(n);
    return t ? t : "";
}

// Order of choice: a help message still in time, the hot spot's own text, its help number, then
// the screen's default. A text callback may return null to pass to the next.
const char *fe_screen_box_text(const fe_screen *s, int f, int *slot)
{
    if (Help_message && fe_time() < Help_until) {
        *slot = 2;
        return Help_message;
    }
    *slot = 7;
    if (f >= 0 && s->features && f < s->n_features) {
        const fe_screen_feature &h = s->features[f];
        const char *t = h.text ? h.text(h.arg) : nullptr;
        if (t)
            return t;
        if (h.help >= 0)
            return engine_text_or_empty(h.help);
    }
    return engine_text_or_empty(s->default_text);
}

// ---- Clicks and the two mouse styles ----

namespace {

// One run's engine state.
struct screen_run {
    fe_screen *s;
    fe_sequence *seq[6];
    // Indexes into the feature list, -1 for none: under the mouse, pressed with the mouse, and lit
    // by a key.
    int hover = -1, armed = -1, keyed = -1;
    fix keyed_until = 0;
    // Steps of the animated style: 0 idle, 1 the held cursor playing, 2 waiting for the release
    // and one more frame.
    int anim_step = 0;
    fix anim_timer = 0;
    fix repeat_timer = 0;
};

} // namespace

static void click(const fe_screen *s, const fe_screen_feature &f)
{
    if (f.control >= 0 && f.control < s->n_controls)
        fe_sound(FE_CLICK_SOUND);
}

static void pre(fe_screen *s, const fe_screen_feature &f)
{
    if (f.pre_action)
        f.pre_action(s, f.arg);
}

static void act(fe_screen *s, const fe_screen_feature &f)
{
    // A pre_action that closes the screen also cancels the action.
    if (f.action && s->stay == 1)
        f.action(s, f.arg);
}

// Whether hot spot f uses cursor group 1.
static int group_of(const screen_run &r, int f)
{
    if (f < 0 || !r.s->features || f >= r.s->n_features)
        return 0;
    // Without the alternative normal cursor loaded, the spot falls back to group 0.
    return r.s->features[f].alternative && r.seq[FE_SEQ_ALT_NORMAL] ? 1 : 0;
}

// A press runs pre_action and arms the spot; the action follows on release over the same spot.
// Sliding off with the button down keeps it armed, so sliding back still works.
static void mouse_default(screen_run &r, fix now)
{
    fe_screen *s = r.s;
    if (r.hover < 0) {
        if (!Fe_down)
            r.armed = -1;
    } else if (Fe_press || Fe_rpress) {
        // Copied: a callback may swap the list.
        fe_screen_feature f = s->features[r.hover];
        r.repeat_timer = now + REPEAT_FIRST;
        click(s, f);
        pre(s, f);
        // On a repeating spot the right button acts at once, without waiting for the release.
        if (f.repeat && Fe_rpress && !Fe_press)
            act(s, f);
        r.armed = r.hover;
        Fe_release = 0;
    } else if (Fe_down && r.armed == r.hover) {
        fe_screen_feature f = s->features[r.hover];
        if (f.repeat && now >= r.repeat_timer) {
            // Counted from now, so a slow frame delays the next repeat instead of bunching
            // several.
            r.repeat_timer = now + REPEAT_NEXT;
            pre(s, f);
            act(s, f);
        }
    } else if (Fe_release) {
        if (r.armed == r.hover) {
            fe_screen_feature f = s->features[r.hover];
            // Disarmed before the action, which may run another screen or change this one.
            r.armed = -1;
            act(s, f);
        } else {
            r.armed = -1;
        }
    }
    if (!Fe_down)
        r.armed = -1;
}

static void anim_fire(screen_run &r, fix now)
{
    fe_screen_feature f = r.s->features[r.armed];
    pre(r.s, f);
    r.anim_step = 2;
    // Zero marks a button still held; the last frame's wait then starts at the release.
    r.anim_timer = Fe_down ? 0 : now + ANIM_FRAME;
}

static void mouse_animated(screen_run &r, fix now)
{
    fe_screen *s = r.s;
    // A callback may have left a shorter list, which would put the armed index past its end.
    if (r.armed >= s->n_features)
        r.armed = -1, r.anim_step = 0;
    switch (r.anim_step) {
    case 0:
        if (Fe_press && r.hover >= 0) {
            int g = group_of(r, r.hover);
            fe_sequence *held = r.seq[g ? FE_SEQ_ALT_HELD : FE_SEQ_HELD];
            // A held cursor of 5 frames waits 4 * 6553 = 26212, about 0.4 s. One frame or no
            // cursor waits nothing and fires at once.
            fix wait = held && held->count > 0 ? (fix)(held->count - 1) * ANIM_FRAME : 0;
            click(s, s->features[r.hover]);
            r.armed = r.hover;
            r.anim_timer = now + wait;
            if (now >= r.anim_timer)
                anim_fire(r, now);
            else
                r.anim_step = 1;
        }
        break;
    case 1:
        if (now >= r.anim_timer) {
            if (r.hover == r.armed) {
                anim_fire(r, now);
            } else {
                // The mouse left the spot during the animation: pre_action is skipped, but the
                // release is still awaited.
                r.anim_step = 2;
                r.anim_timer = Fe_down ? 0 : now + ANIM_FRAME;
            }
        }
        break;
    default:
        if (Fe_down)
            break;
        if (r.anim_timer == 0)
            r.anim_timer = now + ANIM_FRAME;
        if (now >= r.anim_timer) {
            if (r.armed >= 0 && r.hover == r.armed) {
                fe_screen_feature f = s->features[r.armed];
                act(s, f);
            }
            r.anim_step = 0;
            r.armed = -1;
        }
        break;
    }
}

// ---- Keys ----

// Activates the first hot spot with key k; 1 when one took it.
static int take_key(screen_run &r, int k, fix now)
{
    fe_screen *s = r.s;
    for (int i = 0; i < s->n_features; i++) {
        fe_screen_feature f = s->features[i];
        // Zero means no key is set, so it must not match.
        if ((f.key1 && f.key1 == k) || (f.key2 && f.key2 == k)) {
            click(s, f);
            r.keyed = i;
            r.keyed_until = now + KEY_LIT;
            // A key runs both callbacks at once, as there is no release to wait for.
            pre(s, f);
            act(s, f);
            fe_input_clear();
            if (!Zol_fe_original_input && !Fe_down)
                r.armed = -1;
            return 1;
        }
    }
    return 0;
}

// ---- Drawing and the cursor ----

static void draw_control(const fe_screen *s, int f, int lit)
{
    if (f < 0 || f >= s->n_features)
        return;
    int c = s->features[f].control;
    if (c < 0 || c >= s->n_controls)
        return;
    const fe_screen_control &ctl = s->controls[c];
    // A lit control without a pressed picture shows its hover picture.
    if (lit && ctl.pressed_bm)
        fe_blit(ctl.pressed_bm, ctl.px, ctl.py, -1);
    else if (ctl.hover_bm)
        fe_blit(ctl.hover_bm, ctl.x, ctl.y, -1);
}

static void draw_box(const fe_screen *s, int hover)
{
    int slot;
    const char *t = fe_screen_box_text(s, hover, &slot);
    // A box whose right edge is not beyond its left shows no text.
    if (s->box_r <= s->box_l || !t || !t[0])
        return;
    const char *tr = zol_tr(t);
    if (!tr || !tr[0])
        return;
    // The edges are inclusive: 100 to 199 is 100 pixels wide.
    fe_string_in(Fe_font_m, s->box_l, s->box_t, s->box_r - s->box_l + 1, s->box_b - s->box_t + 1, slot, 0, tr);
}

static void set_cursor(const screen_run &r)
{
    int g = group_of(r, r.hover);
    fe_sequence *held = r.seq[g ? FE_SEQ_ALT_HELD : FE_SEQ_HELD];
    fe_sequence *normal = r.seq[g ? FE_SEQ_ALT_NORMAL : FE_SEQ_NORMAL];
    if (Fe_down && held && held->count > 0)
        fe_set_cursor(held, -1);
    else
        fe_set_cursor(normal, 0);
}

// ---- Running a screen ----

void fe_run_screen(fe_screen *s)
{
    if (!s)
        return;
    for (int i = 0; i < s->n_controls; i++) {
        fe_screen_control &c = s->controls[i];
        int key;
        c.hover_bm = c.hover ? fe_egg_bitmap(c.hover, &key) : nullptr;
        c.pressed_bm = c.pressed ? fe_egg_bitmap(c.pressed, &key) : nullptr;
    }
    screen_run r;
    r.s = s;
    for (int i = 0; i < 6; i++)
        r.seq[i] = s->seq[i] >= 0 ? fe_seq_get(s->seq[i]) : nullptr;
    fe_load_screen(s->picture);

    fe_screen *prev = Cur_screen;
    Help_message = nullptr;
    fe_input_clear();
    // Set before enter runs, so that enter can close the screen before its first frame.
    s->stay = 1;
    Cur_screen = s;
    if (s->enter)
        s->enter(s);

    for (;;) {
        if (s->stay == 0) {
            // The leave test may refuse, and the screen then carries on. A failed fe_frame_begin
            // leaves without asking it.
            if (!s->leave_test || s->leave_test(s))
                break;
            s->stay = 1;
        }
        if (!fe_frame_begin())
            break;
        zol_lang_sync();
        if (s->frame)
            s->frame(s);
        fix now = fe_time();
        // Remembered to notice a callback that swaps the list later in this frame; the frame
        // callback has already run.
        fe_screen_feature *list = s->features;
        int count = s->n_features;
        r.hover = fe_screen_hit(s, Fe_mx, Fe_my);
        int key = Fe_key;
        // A key that a hot spot took leaves the mouse unhandled for this frame.
        if (!(key && take_key(r, key, now))) {
            if (r.hover >= 0 && r.hover >= s->n_features)
                r.hover = -1;
            if (Zol_fe_original_input)
                mouse_animated(r, now);
            else
                mouse_default(r, now);
        }

        if (r.keyed >= 0 && now >= r.keyed_until)
            r.keyed = -1;
        if (s->features != list || s->n_features != count) {
            if (s->draw)
                s->draw(s);
            // The indexes belonged to the old list and would light the wrong control in the new
            // one.
            r.hover = r.armed = r.keyed = -1;
            r.anim_step = 0;
        } else {
            if (s->draw)
                s->draw(s);
            // A mouse press is lit before a key, and either hides the hover picture.
            int active = r.armed >= 0 ? r.armed : r.keyed;
            if (active >= 0)
                draw_control(s, active, 1);
            else if (r.hover >= 0)
                draw_control(s, r.hover, 0);
        }
        draw_box(s, r.hover);
        set_cursor(r);
        fe_frame_end();
    }
    fe_input_clear();
    Cur_screen = prev;
}
