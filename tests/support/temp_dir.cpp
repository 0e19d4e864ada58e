/*
 * Gives a test its own uniquely named temporary folder and deletes it with its contents at the
 * end.
 */
#include "tests/support/temp_dir.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace zintra::test {

TempDir::TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "zintra-test-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
}

TempDir::~TempDir() {
    // The error code keeps these calls from throwing filesystem errors out of the destructor.
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

}  // namespace zintra::test
