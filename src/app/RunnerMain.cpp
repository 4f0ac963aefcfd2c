// quorvane-run: plays scenario files against the game, headless. See --help.
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "app/scenario/ScenarioRunner.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    int code = qv::ScenarioRunner::kBad;
    try {
        code = qv::RunnerCommand(args, std::cout, std::cerr);
    } catch (const std::exception& e) {
        std::cerr << "quorvane-run: " << e.what() << "\n";
    }
    std::cout.flush();
    return code;
}
