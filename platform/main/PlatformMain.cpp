// The process entry point of every program built on the platform, as in the class library.
#include "main/ProgramEntry.h"

int main(int argc, char** argv) {
    return vardel::RunProgram(argc, argv, vardel::ExecutableResources());
}
