/*
 * Shows the lowest boxes of a stack and fits one collider around them, so that what is seen and
 * what is hit keep the same height.
 */
#include "game/elements/ColumnBox.h"

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"

void ColumnBox::SetHeight(int value) {
  height = value;
  engine::GameObject& column = gameObject();
  if (height <= 0) {
    column.SetActive(false);
    return;
  }
  // A column raised again after it emptied comes back.
  column.SetActive(true);
  for (size_t i = 0; i < column.childCount(); ++i) column.child(i).SetActive(static_cast<int>(i) < height);
  // Without a box there is no size to read, so the collider keeps its former shape.
  if (column.childCount() == 0) return;
  // With s = 0.5 and height 3, the collider is 1.5 tall and centred at y = 0.75, which puts its
  // bottom at the column's origin.
  const float s = column.child(0).transform().localScale().x;
  if (engine::BoxCollider* c = boxCollider.Get()) {
    const float h = s * static_cast<float>(height);
    c->SetCenter({0.0f, h * 0.5f, 0.0f});
    c->SetSize({s, h, s});
  }
}

void ColumnBox::Reflect(engine::Reflector& r) {
  Component::Reflect(r);
  engine::Field(r, "boxCollider", boxCollider);
}
