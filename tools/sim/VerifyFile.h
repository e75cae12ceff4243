#pragma once
// `orrivale-sim verify FILE`: checks a recorded game (JSON, or a shared link with its
// "#replay=" part) against the rules and tables and prints the verdict as one JSON line.
#include <ostream>
#include <string>

class VerifyFile {
  public:
    // Exit code: 0 the replay reproduces its score, 1 refused (first failing move and why),
    // 2 the file or the tables could not be read.
    static int Run(const std::string& path, std::ostream& out, std::ostream& err);
    // `orrivale-sim link FILE`: the JSON record's compact form as a link's base64url text,
    // unchecked. Exit code 2 when it cannot be read.
    static int PrintLink(const std::string& path, std::ostream& out, std::ostream& err);
};
