// The Tidewing program's entry.
#include "app/ui/startup_sequence.h"

int main(int argc, char** argv) {
  tw::StartupHooks hooks;
  return tw::RunTidewing(argc, argv, hooks);
}
