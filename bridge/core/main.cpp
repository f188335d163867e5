#include <cstdio>

int main()
{
    std::puts("TVornel: built; the bridge program itself is not assembled yet.");
    return 0;
}
