#pragma once
#include <initializer_list>
#include <string>

// A shared library opened while the program runs rather than at its start (SDL_LoadObject), by the first of
// the names it goes by that loads, its functions then looked up by name. The library stays loaded for the
// process: what it made (fonts, surfaces, chunks) may outlive any one user. Main thread only.
class SharedLibrary {
  public:
    // False with *error set to one line when none of the names loads.
    bool open(std::initializer_list<const char*> names, const std::string& what, std::string* error);

    // Looks the function up into `into`; on a miss (or with no library open), false with *error naming it.
    template <class Fn>
    bool find(const char* name, Fn& into, std::string* error) {
        into = reinterpret_cast<Fn>(function(name, error));
        return into != nullptr;
    }

  private:
    void* function(const char* name, std::string* error);

    void* handle_ = nullptr;
    std::string what_;
};
