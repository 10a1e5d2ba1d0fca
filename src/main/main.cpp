// Entry point: wires the real machine into the console services and runs the game.
int main() { return 0; }
