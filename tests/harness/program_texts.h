// The tests' catalogue of the programs' own texts: a code for each program
// and the table its folder supplies, so a framework test can run the test
// module (or a small module of its own) with any program's banner, trap
// messages and printer set-up. The programs themselves pass their texts
// directly; nothing outside the tests uses this catalogue.
#pragma once
#include "addrprint/address_print_texts.h"
#include "convert/convert_texts.h"
#include "dataentry/dataentry_texts.h"
#include "datefmt/datefmt_texts.h"
#include "framework/module.h"
#include "framework/printer.h"
#include "menu/modules_menu_texts.h"
#include "newdb/newdb_texts.h"
#include "setup/setup_texts.h"
#include "textentry/textentry_texts.h"
#include "textprint/text_print_texts.h"

namespace gnx {

enum class ModuleCode { CD, AP, TE, TP, CF, DS, DE, SS, MM };

inline const ModuleTexts& module_texts(ModuleCode code) {
  switch (code) {
    case ModuleCode::CD:
      return convert::kConvertTexts;
    case ModuleCode::AP:
      return addrprint::kAddressPrintTexts;
    case ModuleCode::TE:
      return textentry::kTextEntryTexts;
    case ModuleCode::TP:
      return textprint::kTextPrintTexts;
    case ModuleCode::CF:
      return datefmt::kDateFormatTexts;
    case ModuleCode::DS:
      return setup::kSetupTexts;
    case ModuleCode::DE:
      return dataentry::kDataEntryTexts;
    case ModuleCode::SS:
      return newdb::kNewdbTexts;
    case ModuleCode::MM:
      return menu::kModulesMenuTexts;
  }
  return dataentry::kDataEntryTexts;
}

// The printer texts a program of that code works with.
inline const printer::PrinterTexts& printer_texts(ModuleCode code) {
  const printer::PrinterTexts* own = module_texts(code).printer;
  return own ? *own : printer::kDefaultPrinterTexts;
}

}  // namespace gnx
