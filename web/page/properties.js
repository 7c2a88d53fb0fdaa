// The "Propriétés" panel: what is true in the figure, searched in steps
// between the page's events (a page opened from a file has no threads), so
// typing and dragging never wait; a click on a relation highlights its
// objects without choosing them.

const Statuses = [[1, 'vrai en général'], [2, 'vrai ici seulement'], [3, 'non vérifié']];

export function createProperties({ engine, panel, list, evident, note, choose }) {
  let timer = 0;

  function fill() {
    const relations = engine.relations();
    list.replaceChildren();
    for (const [status, title] of Statuses) {
      const shown = relations.filter((r) => r.status === status);
      if (!shown.length) continue;
      const heading = document.createElement('li');
      heading.className = 'title';
      heading.textContent = title;
      list.append(heading);
      for (const relation of shown) {
        const item = document.createElement('li');
        const button = document.createElement('button');
        button.type = 'button';
        button.textContent = relation.sentence;
        button.addEventListener('click', () => choose([...new Set(relation.names)]));
        item.append(button);
        list.append(item);
      }
    }
    note.textContent = engine.relationsNote();
    note.hidden = !note.textContent;
    panel.dataset.searching = 'no';
  }

  function step() {
    timer = 0;
    if (engine.relationsStep()) timer = setTimeout(step, 0);
    else fill();
  }

  const properties = {
    // The figure ran, or a drag ended: searched afresh while the panel is shown.
    search() {
      if (timer) clearTimeout(timer);
      timer = 0;
      if (panel.hidden) return;
      panel.dataset.searching = 'yes';
      engine.relationsStart(evident.checked);
      timer = setTimeout(step, 0);
    },
    toggle() {
      panel.hidden = !panel.hidden;
      properties.search();
    },
  };
  evident.addEventListener('change', () => properties.search());
  return properties;
}
