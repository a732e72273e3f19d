// GNXMMENU, the modules menu: writes today's stamp and starts the modules.
#pragma once
#include "framework/module.h"
#include "menu/modules_menu_texts.h"

namespace gnx {

class ModulesMenu : public Module {
 public:
  explicit ModulesMenu(Runtime& runtime) : Module(runtime, menu::kModulesMenuTexts) {}

 protected:
  void after_program_info() override;
  void main_menu() override;
};

void run_modules_menu(Runtime& rt);

}  // namespace gnx
