// TERRIVOX: a two-player territory game for one keyboard.

#include "game/start_game.h"
#include "desktop/runtime_main.h"

int main(int argc, char** argv) { return terrivox::RuntimeMain(argc, argv, terrivox::StartGame); }
