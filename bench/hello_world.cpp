// The floor for the start-up benchmark: a C++ program that starts, prints a line and ends.
#include <iostream>

int main() {
    std::cout << "hello, world" << std::endl;
    return 0;
}
