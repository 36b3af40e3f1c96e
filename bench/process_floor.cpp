// A program that only starts and ends: what any process costs on this platform.
int main() { return 0; }
