// The start-up baseline: a C++ program that only starts and ends.
int main() { return 0; }
