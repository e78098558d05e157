// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// The frame's shared memory, made the player's alone and marked to go with the game.
#include "desktop.h"

#include <allegro.h>
#include <xalleg.h>

#include <sys/shm.h>

namespace {

// The frame's shared memory: read and write for its owner alone.
const unsigned short kPrivateMode = 0600;

} // namespace

namespace desktop {

void make_frame_memory_private() {
    if (!_xwin.use_shm || _xwin.shminfo.shmid < 0)
        return;
    // The X server attached the segment when the library asked it to; a round trip makes sure
    // that it has done so before the segment may no longer be opened.
    XLOCK();
    XSync(_xwin.display, False);
    XUNLOCK();
    struct shmid_ds segment;
    if (shmctl(_xwin.shminfo.shmid, IPC_STAT, &segment) == 0) {
        segment.shm_perm.mode = kPrivateMode;
        shmctl(_xwin.shminfo.shmid, IPC_SET, &segment);
    }
    shmctl(_xwin.shminfo.shmid, IPC_RMID, nullptr);
}

} // namespace desktop
