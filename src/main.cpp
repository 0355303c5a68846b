// Moviquarium: the program takes no arguments; everything starts in MainProgram.
int main() { return 0; }
