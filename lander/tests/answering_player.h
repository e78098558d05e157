// A player answering an outcome screen through the real keyboard buffer, from a thread of its own:
// one key pressed soon after the screen comes up, inside its 400 ms wait, then, once the wait is
// long over, a key every few milliseconds until the screen returns. What the player saw and when
// is kept for the test to judge; nothing here asserts on how long anything took.
#pragma once

#include <allegro.h>
#include <atomic>
#include <chrono>
#include <thread>

class AnsweringPlayer {
  public:
    using Clock = std::chrono::steady_clock;

    // Starts the clock and the player; the screen must be entered straight after.
    AnsweringPlayer() : start_(Clock::now()), thread_([this] { play(); }) {}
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
    // Whether the early key went into the buffer well before the screen's wait could be over.
    bool early_key_inside_the_wait() const { return early_sent_ - start_ <= kSurelyInsideTheWait; }
    // Whether the screen returned only after the first late key was pressed.
    bool returned_after_a_late_key() const { return late_pressed_ && returned_at_ > first_late_; }
    // Whether the message was on the screen when the screen took the early key away.
    bool message_up_when_the_early_key_went() const { return message_up_; }

  private:
    // The screen's wait is 400 ms from a moment after the player's start; keys sent by this time
    // surely fall inside it, whatever the rounding of the library's sleep.
    static constexpr std::chrono::milliseconds kSurelyInsideTheWait{300};
    static constexpr std::chrono::milliseconds kEarlyKeyAt{100};
    static constexpr std::chrono::milliseconds kLateKeysFrom{600};
    static constexpr std::chrono::milliseconds kLateKeyEvery{20};
    static const int kEarlyKey = 'e', kLateKey = 'l';

    // The outcome line, red, with its top at y = 240.
    static bool message_on_screen() {
        const int red = makecol(255, 0, 0);
        int n = 0;
        for (int y = 240; y < 248; ++y)
            for (int x = 0; x < SCREEN_W; ++x)
                n += getpixel(screen, x, y) == red;
        return n > 50;
    }

    void play() {
        std::this_thread::sleep_until(start_ + kEarlyKeyAt);
        simulate_keypress(kEarlyKey);
        early_sent_ = Clock::now();
        // The key leaves the buffer only when the screen empties it, after writing its message.
        while (keypressed() && !done_)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        message_up_ = message_on_screen();
        std::this_thread::sleep_until(start_ + kLateKeysFrom);
        while (!done_) {
            if (!late_pressed_) {
                first_late_ = Clock::now();
                late_pressed_ = true;
            }
            simulate_keypress(kLateKey);
            std::this_thread::sleep_for(kLateKeyEvery);
        }
    }

    Clock::time_point start_;
    Clock::time_point early_sent_ = Clock::time_point::max();
    Clock::time_point first_late_, returned_at_;
    bool late_pressed_ = false, message_up_ = false;
    std::atomic<bool> done_{false};
    std::thread thread_;
};
