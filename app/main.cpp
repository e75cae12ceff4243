#include <cstdio>
int main() {
    std::puts("Orrivale");
    return 0;
}
