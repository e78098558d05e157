// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// The camera on the player's ship and the drawing of a frame: wells, ships, shots, border and
// pointer (view.h).
#include "view.h"

#include "world.h"

#include <cmath>

namespace {

const double SHIP_SIZE_UNITS = 5;      // centre to each corner of the arrowhead
const double SHIP_WING_ANGLE = 2.3562; // radians from the nose to each back corner
const int POINTER_RADIUS_PX = 5;
// Far enough off the screen that nothing drawn there can reach it, near enough to fit an int.
const double FAR_OFF_SCREEN_PX = 1 << 20;

void draw_wells(BITMAP *bmp) {
    const int yellow = makecol32(255, 255, 0);
    for (const GravObj &w : objs)
        if (w.alive)
            circlefill(bmp, screen_px(w.x, camera_x), screen_px(w.y, camera_y), int(w.radius),
                       yellow);
}

// An arrowhead pointing where the ship flies (along +x at rest).
void draw_ship(BITMAP *bmp, const Ship &s) {
    double h = std::atan2(s.vy, s.vx);
    int px[3], py[3];
    const double corner[3] = {h, h + SHIP_WING_ANGLE, h - SHIP_WING_ANGLE};
    for (int i = 0; i < 3; ++i) {
        px[i] = screen_px(SHIP_SIZE_UNITS * std::cos(corner[i]) + s.x, camera_x);
        py[i] = screen_px(SHIP_SIZE_UNITS * std::sin(corner[i]) + s.y, camera_y);
    }
    triangle(bmp, px[0], py[0], px[1], py[1], px[2], py[2], s.colour);
}

// The player first, so that enemies cover it.
void draw_ships(BITMAP *bmp) {
    for (const Ship &s : ships)
        if (s.alive)
            draw_ship(bmp, s);
}

void draw_shots(BITMAP *bmp) {
    const int green = makecol32(0, 255, 0);
    for (const Bullet &b : buls)
        if (b.alive)
            putpixel(bmp, screen_px(b.x, camera_x), screen_px(b.y, camera_y), green);
}

// The arena's four edges, each a line across the whole screen.
void draw_border(BITMAP *bmp) {
    const int white = makecol32(255, 255, 255);
    vline(bmp, screen_px(0, camera_x), 0, SCREEN_H, white);
    vline(bmp, screen_px(ARENA_W_UNITS, camera_x), 0, SCREEN_H, white);
    hline(bmp, 0, screen_px(0, camera_y), SCREEN_W, white);
    hline(bmp, 0, screen_px(ARENA_H_UNITS, camera_y), SCREEN_W, white);
}

// The game's only pointer: a red ring.
void draw_pointer(BITMAP *bmp) {
    circle(bmp, mouse_x, mouse_y, POINTER_RADIUS_PX, makecol32(255, 0, 0));
}

} // namespace

// Positions far off the screen are held at a distance that still fits an int, so that a shot
// flung out at great speed is simply not drawn.
int screen_px(double world, double camera) {
    double v = world - camera;
    if (!(v > -FAR_OFF_SCREEN_PX))
        v = -FAR_OFF_SCREEN_PX;
    if (v > FAR_OFF_SCREEN_PX)
        v = FAR_OFF_SCREEN_PX;
    return int(v);
}

void update_camera() {
    camera_x = ships[PLAYER].x - SCREEN_W / 2;
    camera_y = ships[PLAYER].y - SCREEN_H / 2;
}

void draw_frame(BITMAP *bmp) {
    clear_to_color(bmp, 0);
    draw_wells(bmp);
    draw_ships(bmp);
    draw_shots(bmp);
    draw_border(bmp);
    draw_pointer(bmp);
}
