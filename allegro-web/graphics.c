// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// The game library's graphics driver in a browser. The screen is a bitmap in the game's memory,
// at 16 or 32 bits per pixel; the canvas (Module.canvas) is sized to it, and what was drawn on
// the screen since it was last shown is put on the canvas, as RGBA, at each turn the game gives
// the browser. A copy of a whole frame to the screen (a blit of at least half of it) is where a
// game's loop waits for the browser's next frame: the turn comes before the copy, so that the
// canvas gets the previous frame whole, with whatever was drawn over it after its copy. The
// mouse pointer is the browser's own arrow, shown over the canvas while the game shows its
// pointer.
#include "web.h"

#include <emscripten.h>
#include <limits.h>
#include <stdlib.h>

EM_JS(int, size_canvas, (int width, int height), {
    var canvas = Module.canvas;
    if (!canvas || !canvas.getContext)
        return 0;
    var context = canvas.getContext('2d');
    if (!context)
        return 0;
    canvas.width = width;
    canvas.height = height;
    canvas.style.cursor = 'none';
    Module.allegroScreenContext = context;
    return 1;
});

EM_JS(void, put_rows_on_canvas, (const unsigned char *rgba, int width, int top, int rows), {
    var pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba + top * width * 4, rows * width * 4);
    Module.allegroScreenContext.putImageData(new ImageData(pixels, width, rows), 0, top);
});

EM_JS(void, show_canvas_cursor, (int shown), {
    if (Module.canvas)
        Module.canvas.style.cursor = shown ? 'default' : 'none';
});

EM_JS(void, forget_canvas, (), {
    if (Module.canvas)
        Module.canvas.style.removeProperty('cursor');
    Module.allegroScreenContext = null;
});

static unsigned char *screen_pixels;
static unsigned char *canvas_rgba;
// The rows drawn on since the screen was last put on the canvas; none when top > bottom.
static int dirty_top, dirty_bottom;
// The library's own copies to the screen, which the driver's wrap.
static void (*copy_from_memory)(BITMAP *, BITMAP *, int, int, int, int, int, int);
static void (*copy_from_system)(BITMAP *, BITMAP *, int, int, int, int, int, int);
static void (*copy_between_depths)(BITMAP *, BITMAP *, int, int, int, int, int, int);

static void forget_drawing(void) {
    dirty_top = INT_MAX;
    dirty_bottom = -1;
}

// The screen's write_bank: every drawing routine asks for the address of each row it writes
// to, which tells the rows to put on the canvas (a sub-bitmap's rows counted from its top).
static uintptr_t note_row_drawn(BITMAP *bmp, int row) {
    const int screen_row = row + bmp->y_ofs;
    if (screen_row < dirty_top)
        dirty_top = screen_row;
    if (screen_row > dirty_bottom)
        dirty_bottom = screen_row;
    return (uintptr_t)bmp->line[row];
}

static void convert_row_16(const uint16_t *from, unsigned char *to, int width) {
    for (int x = 0; x < width; x++, to += 4) {
        const int colour = from[x];
        to[0] = getr16(colour);
        to[1] = getg16(colour);
        to[2] = getb16(colour);
        to[3] = 255;
    }
}

static void convert_row_32(const uint32_t *from, unsigned char *to, int width) {
    for (int x = 0; x < width; x++, to += 4) {
        const uint32_t colour = from[x];
        to[0] = (colour >> _rgb_r_shift_32) & 0xFF;
        to[1] = (colour >> _rgb_g_shift_32) & 0xFF;
        to[2] = (colour >> _rgb_b_shift_32) & 0xFF;
        to[3] = 255;
    }
}

void web_present_screen(void) {
    if (!screen_pixels || dirty_top > dirty_bottom || !screen)
        return;
    const int width = gfx_web.w;
    const int sixteen_bits = bitmap_color_depth(screen) == 16;
    for (int row = dirty_top; row <= dirty_bottom; row++) {
        unsigned char *to = canvas_rgba + (size_t)row * width * 4;
        if (sixteen_bits)
            convert_row_16((const uint16_t *)screen->line[row], to, width);
        else
            convert_row_32((const uint32_t *)screen->line[row], to, width);
    }
    put_rows_on_canvas(canvas_rgba, width, dirty_top, dirty_bottom - dirty_top + 1);
    forget_drawing();
}

// A copy of at least half the screen is taken for the game's frame.
static void wait_before_a_frame(int width, int height) {
    if (2 * width * height >= gfx_web.w * gfx_web.h)
        web_yield_until_frame();
}

static void copy_memory_to_screen(BITMAP *src, BITMAP *dest, int s_x, int s_y, int d_x, int d_y,
                                  int w, int h) {
    wait_before_a_frame(w, h);
    copy_from_memory(src, dest, s_x, s_y, d_x, d_y, w, h);
}

static void copy_system_to_screen(BITMAP *src, BITMAP *dest, int s_x, int s_y, int d_x, int d_y,
                                  int w, int h) {
    wait_before_a_frame(w, h);
    copy_from_system(src, dest, s_x, s_y, d_x, d_y, w, h);
}

static void copy_other_depth_to_screen(BITMAP *src, BITMAP *dest, int s_x, int s_y, int d_x,
                                       int d_y, int w, int h) {
    wait_before_a_frame(w, h);
    copy_between_depths(src, dest, s_x, s_y, d_x, d_y, w, h);
}

static void close_screen(BITMAP *bmp);

static BITMAP *open_screen(int w, int h, int v_w, int v_h, int color_depth) {
    if (color_depth != 16 && color_depth != 32) {
        ustrzcpy(allegro_error, ALLEGRO_ERROR_SIZE,
                 get_config_text("Only 16 and 32 bits per pixel are shown in a browser"));
        return NULL;
    }
    if ((v_w != 0 && v_w != w) || (v_h != 0 && v_h != h)) {
        ustrzcpy(allegro_error, ALLEGRO_ERROR_SIZE,
                 get_config_text("No virtual screen larger than the canvas in a browser"));
        return NULL;
    }
    if (!size_canvas(w, h)) {
        ustrzcpy(allegro_error, ALLEGRO_ERROR_SIZE, get_config_text("The page has no canvas"));
        return NULL;
    }
    const int row_bytes = w * BYTES_PER_PIXEL(color_depth);
    screen_pixels = calloc((size_t)row_bytes * h, 1);
    canvas_rgba = calloc((size_t)w * h * 4, 1);
    if (!screen_pixels || !canvas_rgba) {
        close_screen(NULL);
        ustrzcpy(allegro_error, ALLEGRO_ERROR_SIZE, get_config_text("Not enough memory"));
        return NULL;
    }
    gfx_web.w = w;
    gfx_web.h = h;
    gfx_web.vid_mem = row_bytes * h;
    BITMAP *bmp = _make_bitmap(w, h, (uintptr_t)screen_pixels, &gfx_web, color_depth, row_bytes);
    if (!bmp) {
        close_screen(NULL);
        ustrzcpy(allegro_error, ALLEGRO_ERROR_SIZE, get_config_text("Not enough memory"));
        return NULL;
    }
    bmp->write_bank = note_row_drawn;
    copy_from_memory = bmp->vtable->blit_from_memory;
    copy_from_system = bmp->vtable->blit_from_system;
    copy_between_depths = bmp->vtable->blit_between_formats;
    bmp->vtable->blit_from_memory = copy_memory_to_screen;
    bmp->vtable->blit_from_system = copy_system_to_screen;
    bmp->vtable->blit_between_formats = copy_other_depth_to_screen;
    // The canvas starts black, as the screen does.
    dirty_top = 0;
    dirty_bottom = h - 1;
    return bmp;
}

static void close_screen(BITMAP *bmp) {
    (void)bmp;
    free(screen_pixels);
    free(canvas_rgba);
    screen_pixels = NULL;
    canvas_rgba = NULL;
    forget_drawing();
    forget_canvas();
}

// The browser's arrow stands for the library's pointer, whatever its picture.
static int take_mouse_sprite(BITMAP *sprite, int xfocus, int yfocus) {
    (void)sprite;
    (void)xfocus;
    (void)yfocus;
    return 0;
}

static int show_pointer(BITMAP *bmp, int x, int y) {
    (void)bmp;
    (void)x;
    (void)y;
    show_canvas_cursor(1);
    return 0;
}

static void hide_pointer(void) {
    show_canvas_cursor(0);
}

static void leave_pointer_alone(int x, int y) {
    (void)x;
    (void)y;
}

GFX_DRIVER gfx_web = {
    GFX_WEB,
    empty_string,
    empty_string,
    "Browser canvas",
    open_screen,
    close_screen,
    NULL, // scroll
    NULL, // vsync
    NULL, // set_palette: no 8-bit screens
    NULL, // request_scroll
    NULL, // poll_scroll
    NULL, // enable_triple_buffer
    NULL, // create_video_bitmap
    NULL, // destroy_video_bitmap
    NULL, // show_video_bitmap
    NULL, // request_video_bitmap
    NULL, // create_system_bitmap
    NULL, // destroy_system_bitmap
    take_mouse_sprite,
    show_pointer,
    hide_pointer,
    leave_pointer_alone,
    NULL, // drawing_mode
    NULL, // save_video_state
    NULL, // restore_video_state
    NULL, // set_blender_mode
    NULL, // fetch_mode_list
    0,    // w
    0,    // h
    TRUE, // linear
    0,    // bank_size
    0,    // bank_gran
    0,    // vid_mem
    0,    // vid_phys_base
    TRUE, // windowed
};
