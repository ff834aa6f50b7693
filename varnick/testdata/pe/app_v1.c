// The first version of a small program; app_v2.c adds code and data ahead of
// most of it, so that the branches and pointers behind the insertion move.
typedef int (*Operation)(int);

static int counters[8];
static const char *names[] = {"add", "twice", "square", "negate"};

static int add_one(int x) { return x + 1 + counters[0]; }
static int twice(int x) {
  counters[1]++;
  return x * 2;
}
static int square(int x) { return x * x + counters[2]; }
static int negate(int x) { return -x - counters[3]; }

static Operation operations[] = {add_one, twice, square, negate};

__attribute__((noinline)) int apply(int which, int x) {
  counters[4] += which;
  return operations[which & 3](x);
}

__attribute__((noinline)) int name_length(int which) {
  const char *name = names[which & 3];
  int length = 0;
  while (name[length]) ++length;
  return length;
}

int entry(void) {
  int sum = 0;
  for (int i = 0; i < 16; ++i) sum += apply(i, sum) + name_length(i);
  return sum + add_one(sum) + twice(sum);
}
