#pragma once
#include <memory>
#include <vector>

#include "platform/engine/Color.h"
#include "platform/engine/Component.h"

class Image;
class Material;
class RocketManager;

// Greys the rocket button out while the stock is empty, so it reads as "no rockets" before it is pressed;
// the button still takes presses (an empty stock spends nothing). Lives on the button; looks at the stock
// every frame.
class RocketButtonLook : public Component {
  public:
    static Color greyed(Color c);
    // The stock, handed over by the scene's builder.
    void wire(const RocketManager* rockets) { rockets_ = rockets; }

  protected:
    void start() override;
    void update() override;

  private:
    struct Painted {
        Image* image;
        Color color;
        std::shared_ptr<Material> material;
        Color bottom, top;
    };
    void collect(GameObject& obj);
    void show(bool empty);
    const RocketManager* rockets_ = nullptr;
    std::vector<Painted> painted_;
    int shownEmpty_ = -1;
};
