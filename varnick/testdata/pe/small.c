static int table[4] = {1, 2, 3, 4};
int *pointers[3] = {&table[0], &table[2], 0};
static int helper(int x) { return x * 3 + table[x & 3]; }
__attribute__((noinline)) int step(int x) { return helper(x) + *pointers[x & 1]; }
int entry(void) {
  int sum = 0;
  for (int i = 0; i < 5; ++i) sum += step(i);
  return sum;
}
