#include "allegro_env.h"

int main(int argc, char **argv) {
    return testsupport::run_allegro_tests(argc, argv, 32, 800, 600);
}
