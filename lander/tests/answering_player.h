// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// A player answering an outcome screen through the real keyboard buffer, from a thread of its own.
// A key left over from the flight is in the buffer when the screen comes up; the moment the
// screen takes it away is the start of its 400 ms wait. Then one key early in the wait, one near
// its end (Escape first, then a letter), and one lone key well after it, which must end the screen
// by itself (should it not, keys follow every few milliseconds until the screen returns, so that
// the test ends). What the player saw and when is kept for the test to judge; nothing here asserts
// on how long anything took.
#pragma once

#include <allegro.h>
#include <atomic>
#include <chrono>
#include <thread>

class AnsweringPlayer {
  public:
    using Clock = std::chrono::steady_clock;

    // Puts the flight's key into the buffer and starts the player; the screen must be entered
    // straight after.
    AnsweringPlayer() : start_(Clock::now()) {
        simulate_keypress(kFlightKey);
        thread_ = std::thread([this] { play(); });
    }
    ~AnsweringPlayer() { stop(); }

    // Called as soon as the screen has returned.
    void stop() {
        if (!thread_.joinable())
            return;
        returned_at_ = Clock::now();
        done_ = true;
        thread_.join();
    }

    // How long the screen lasted, from the player's start to stop().
    double seconds_on_screen() const {
        return std::chrono::duration<double>(returned_at_ - start_).count();
    }
    // Whether the screen took the flight's key away, which starts its wait.
    bool flight_key_taken() const { return flight_key_taken_; }
    // Whether both keys of the wait went into the buffer surely before the wait could be over.
    bool keys_inside_the_wait() const {
        return flight_key_taken_ && near_end_sent_ - wait_from_ <= kSurelyInsideTheWait;
    }
    // Whether the screen returned only after the lone late key was pressed.
    bool returned_after_the_late_key() const {
        return late_pressed_ && returned_at_ > late_pressed_at_;
    }
    // Whether the lone late key ended the screen, with no other key after it.
    bool late_key_answered() const { return late_pressed_ && !more_keys_needed_; }
    // Whether the message was on the screen when the screen took the flight's key away.
    bool message_up_when_the_flight_key_went() const { return message_up_; }

  private:
    // The wait is 400 ms from the moment the screen takes the flight's key; keys sent by this
    // time surely fall inside it, whatever the rounding of the library's sleep.
    static constexpr std::chrono::milliseconds kSurelyInsideTheWait{360};
    static constexpr std::chrono::milliseconds kEarlyKeyAt{100};
    static constexpr std::chrono::milliseconds kNearEndKeyAt{300};
    // Far enough after the wait's end that a busy machine has surely thrown away the wait's keys.
    static constexpr std::chrono::milliseconds kLateKeyAt{800};
    static constexpr std::chrono::milliseconds kLateKeyAnswer{3000};
    static constexpr std::chrono::milliseconds kFlightKeyTaken{3000};
    static constexpr std::chrono::milliseconds kMoreKeysEvery{20};
    // The early key is Escape, which the wait throws away like any other key.
    static const int kFlightKey = 'f', kEarlyKey = (KEY_ESC << 8) | 27, kNearEndKey = 'n';
    static const int kLateKey = 'l';

    // The outcome line, red, with its top at y = 240.
    static bool message_on_screen() {
        const int red = makecol(255, 0, 0);
        int n = 0;
        for (int y = 240; y < 248; ++y)
            for (int x = 0; x < SCREEN_W; ++x)
                n += getpixel(screen, x, y) == red;
        return n > 50;
    }

    // Sleeps until the moment, or until the screen has returned: false then.
    bool sleep_until(Clock::time_point t) const {
        while (!done_ && Clock::now() < t)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return !done_;
    }

    void play() {
        while (keypressed() && !done_ && Clock::now() < start_ + kFlightKeyTaken)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        wait_from_ = Clock::now();
        flight_key_taken_ = !keypressed();
        message_up_ = message_on_screen();
        if (!sleep_until(wait_from_ + kEarlyKeyAt))
            return;
        simulate_keypress(kEarlyKey);
        if (!sleep_until(wait_from_ + kNearEndKeyAt))
            return;
        simulate_keypress(kNearEndKey);
        near_end_sent_ = Clock::now();
        if (!sleep_until(wait_from_ + kLateKeyAt))
            return;
        late_pressed_at_ = Clock::now();
        late_pressed_ = true;
        simulate_keypress(kLateKey);
        if (!sleep_until(late_pressed_at_ + kLateKeyAnswer))
            return;
        more_keys_needed_ = true;
        while (!done_) {
            simulate_keypress(kLateKey);
            std::this_thread::sleep_for(kMoreKeysEvery);
        }
    }

    Clock::time_point start_;
    Clock::time_point wait_from_, near_end_sent_ = Clock::time_point::max();
    Clock::time_point late_pressed_at_, returned_at_;
    std::atomic<bool> flight_key_taken_{false}, message_up_{false};
    std::atomic<bool> late_pressed_{false}, more_keys_needed_{false};
    std::atomic<bool> done_{false};
    std::thread thread_;
};
