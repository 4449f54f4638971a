// A bare C++ program that prints one line: the start-up cost that the checker is held against.
#include <iostream>

int main() { std::cout << "{\"ok\":true}\n"; }
