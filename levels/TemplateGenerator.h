#pragma once

class FormationHost;

// Automatic generator 3: one of six small templates around the player's single best position, drawn at random
// but never the same template twice in a row. Lives as long as the level generator so that it remembers the
// last template; the host must outlive it.
class TemplateGenerator {
  public:
    explicit TemplateGenerator(FormationHost& formationHost) : host(formationHost) {}

    // Draws and places a template. On a retry it places the last template at its last position again.
    void init();

    // The templates, placed around position `max`.
    void template1(int max);
    void template2(int max);
    void template3(int max);
    void template4(int max);
    void template5(int max);
    void template6(int max);

    int lastRandom = 1;  // number (1 to 6) of the template placed last
    int lastMax = 0;     // the best position it was placed for, before the floor of 3

  private:
    void fire(int index, const char* cell, float scale = 1);
    void melee(int index, const char* cell, float scale = 1);
    void place(bool isMelee, int index, const char* cell, float scale);

    FormationHost& host;
};
