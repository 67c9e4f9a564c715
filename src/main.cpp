// TERRIVOX: a two-player territory game for one keyboard.

#include "frame/runtime_main.h"
#include "game/start_game.h"

int main(int argc, char** argv) { return terrivox::RuntimeMain(argc, argv, terrivox::StartGame); }
